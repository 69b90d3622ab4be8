#pragma once
#include <cstddef>
#include <optional>

#include "replay/Replay.h"

namespace engine {
class Engine;
}

/// Plays a replay's frames into an engine in place of a player: before each frame it gives the
/// engine the input, screen size and pause state that frame had, and the frame's time.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

  /// Feeds the next frame into the engine's input and returns its time in seconds (run it with
  /// Engine::RunFrame), or nothing when every frame has been played.
  std::optional<double> FeedFrame(engine::Engine& engine);
  /// Frames fed so far.
  size_t frames_played() const { return next_; }
  const Replay& replay() const { return replay_; }

 private:
  Replay replay_;
  size_t next_ = 0;
  std::optional<double> seconds_;
};
