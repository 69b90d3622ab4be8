#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace test {

/// Collects the engine's log lines while it lives.
class LogCapture final : public engine::Log::Sink {
 public:
  struct Line {
    engine::Log::Level level;
    std::string text;
  };
  LogCapture();
  ~LogCapture() override;
  void Write(engine::Log::Level level, std::string_view text) override;
  /// True if some line of this level contains the text.
  bool Contains(std::string_view text, engine::Log::Level level) const;
  /// True if some line of any level contains the text.
  bool Contains(std::string_view text) const;
  /// Number of error lines.
  size_t ErrorCount() const;
  std::vector<Line> lines;
};

}  // namespace test
