/*
 * Sends each log line to stderr or the browser console, to an optional file and to the registered
 * sinks, in that order. One process-wide state holds the targets, and the setters change it for
 * all later lines. At most one file is open at a time, and the log closes it when it is replaced
 * or at exit.
 */
#include "engine/core/Log.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {
struct LogState {
  bool to_stderr = true;
  std::FILE* file = nullptr;
  // Not owned: whoever adds a sink must remove it before destroying it.
  std::vector<Log::Sink*> sinks;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& State() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static LogState s;
  return s;
}
const char* Prefix(Log::Level level) {
  switch (level) {
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
  LogState& s = State();
#ifdef __EMSCRIPTEN__
  // In the browser the log is the console, each line at its own level.
  if (s.to_stderr) {
    const std::string line = Prefix(level) + std::string(text);
    if (level == Level::Error) {
      emscripten_console_error(line.c_str());
    } else if (level == Level::Warning) {
      emscripten_console_warn(line.c_str());
    } else {
      emscripten_console_log(line.c_str());
    }
  }
#else
  // The view need not end in a null character, so its length is passed along.
  if (s.to_stderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
#endif
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    // Flushing per line keeps earlier lines in the file if the process crashes.
    std::fflush(s.file);
  }
  // A sink may remove itself while writing.
  const auto sinks = s.sinks;
  // Sinks get the level and the bare text, without the prefix.
  for (Sink* sink : sinks) sink->Write(level, text);
}

void Log::SetFile(const std::string& path) {
  LogState& s = State();
  // The old file is closed first, so a failed open leaves file logging off.
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return;
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  // A failure here is ignored because the fopen below then fails and reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) throw std::runtime_error("cannot open log file '" + path + "'");
}

void Log::SetOpenFile(int descriptor) {
  SetFile("");
  State().file = ::fdopen(descriptor, "w");
  if (!State().file) {
    // The reason is read before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::close(descriptor);
    throw std::runtime_error("cannot log to the open file: " + why);
  }
}

void Log::SetStderr(bool on) { State().to_stderr = on; }
void Log::AddSink(Sink* sink) { State().sinks.push_back(sink); }
void Log::RemoveSink(Sink* sink) {
  auto& v = State().sinks;
  // Removes every entry of this sink, even if it was added twice; an unknown sink changes nothing.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

}  // namespace engine
