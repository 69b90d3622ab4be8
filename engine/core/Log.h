#pragma once
#include <string>
#include <string_view>
#include <vector>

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
  /// Turns the stderr copy on or off (tests keep it quiet).
  static void SetStderr(bool on);
  static void AddSink(Sink* sink);
  static void RemoveSink(Sink* sink);
};

/// Collects log lines while it lives (for tests).
class LogCapture final : public Log::Sink {
 public:
  struct Line {
    Log::Level level;
    std::string text;
  };
  LogCapture();
  ~LogCapture() override;
  void Write(Log::Level level, std::string_view text) override;
  /// True if some line of this level contains the text.
  bool Contains(std::string_view text, Log::Level level) const;
  /// True if some line of any level contains the text.
  bool Contains(std::string_view text) const;
  /// Number of error lines.
  size_t ErrorCount() const;
  std::vector<Line> lines;
};

}  // namespace engine
