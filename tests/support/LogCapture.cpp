/*
 * Registers itself as a log sink for its lifetime and keeps a copy of each line it is handed,
 * which the queries then scan from the start.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace test {

using engine::Log;

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }
// The text is copied because a string_view does not own its characters, which may be gone once the
// call returns.
void LogCapture::Write(Log::Level level, std::string_view text) { lines.push_back({level, std::string(text)}); }
bool LogCapture::Contains(std::string_view text, Log::Level level) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const Line& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}
bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}
size_t LogCapture::ErrorCount() const {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.level == Log::Level::Error; }));
}

}  // namespace test
