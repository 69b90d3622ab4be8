#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The debug log: plain lines and error lines, to stderr and to an optional log file.
class Log {
 public:
  enum class Level { Info, Warning, Error };

  /// Receives every line; used by tests and tools that read the log.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Write(Level level, std::string_view text) = 0;
  };

  /// Writes a plain line.
  static void Info(std::string_view text);
  /// Writes a warning line ("warning: " on stderr and in the file).
  static void Warning(std::string_view text);
  /// Writes an error line ("error: " on stderr and in the file).
  static void Error(std::string_view text);
  static void Write(Level level, std::string_view text);

  /// Also writes every line to this file, emptied first (created with its folders); "" stops file logging.
  /// Throws std::runtime_error naming the path when it cannot be opened.
  static void SetFile(const std::string& path);
  /// Also writes every line to this open file descriptor, which the log takes over (and closes when
  /// another file is set). Throws std::runtime_error when it cannot be used.
  static void SetOpenFile(int descriptor);
  /// Turns the stderr copy on or off (tests keep it quiet).
  static void SetStderr(bool on);
  static void AddSink(Sink* sink);
  static void RemoveSink(Sink* sink);
};

}  // namespace engine
