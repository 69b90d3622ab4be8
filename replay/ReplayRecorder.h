#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "replay/Replay.h"
#include "engine/core/FrameHooks.h"

namespace engine {
class Engine;
}

/// Writes a play to a replay file as it goes: the start when made, then each frame's input as the
/// frame takes it, flushed line by line, so a killed process leaves every whole frame readable.
class ReplayRecorder {
 public:
  /// Creates (or empties) the file and writes the start; throws std::runtime_error naming the file.
  ReplayRecorder(std::string path, const ReplayStart& start);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  /// Records every frame of the engine from its next one on.
  void Attach(engine::Engine& engine);
  /// Writes the end line (frame count and state digest) and closes the file; frames after it are not
  /// recorded.
  void Finish(const engine::Engine& engine);
  /// Frames written.
  int64_t frames() const { return frames_; }
  const std::string& path() const { return path_; }

 private:
  void RecordFrame(engine::Engine& engine);
  void Write(const std::string& text);
  /// Logs why as an error and writes no more.
  void Stop(const std::string& why);

  std::string path_;
  std::FILE* file_ = nullptr;
  engine::HookToken hook_;
  int64_t frames_ = 0;
  size_t bytes_ = 0;
  // What the last frame line left the replay at, so a line holds only what changed.
  std::optional<double> seconds_;
  std::optional<std::pair<int, int>> screen_;
  bool paused_ = false;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, bool, std::less<>> buttons_down_;
  ReplayCounts counts_;
};
