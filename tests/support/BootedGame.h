#pragma once
#include "app/GameStart.h"
#include "tests/support/TestEngine.h"

namespace test {

/// The game booted as dockrun boots it, headless, on the recording sound and haptics outputs (or,
/// with use_devices, on the sound device and game controllers): every class registered, the
/// start-up scene loaded and its start-up sequence run to its end (every module of the catalogue
/// loaded).
/// Steps the engine until the first level's loading cover has lifted and stops taking pointer
/// events; false when it has not after max_frames.
bool StepUntilCoverLifted(engine::Engine& engine, int max_frames = 600);

struct BootedGame {
  explicit BootedGame(bool use_devices = false);
  /// Steps until the first level's loading cover has lifted and stops taking pointer events; false
  /// when it has not after max_frames.
  bool StepUntilCoverLifted(int max_frames = 600) { return test::StepUntilCoverLifted(*engine, max_frames); }
  TestEngine engine;
  GameServices services{*engine};
};

}  // namespace test
