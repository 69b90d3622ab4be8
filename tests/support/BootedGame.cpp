/*
 * Boots the game for a test by registering its classes, making the start-up scene active and
 * stepping through the start-up frames, after which a test can step on until the loading cover
 * stops blocking raycasts.
 */
#include "tests/support/BootedGame.h"

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace test {

BootedGame::BootedGame(bool use_devices) : engine(0, {}, {}, use_devices) {
  RegisterGameClasses();
  engine.world().SetActiveScene(services.scenes.LoadScene(kStartupScene));
  engine->StepFrames(11);  // the start-up sequence ends on frame 10
}

bool StepUntilCoverLifted(engine::Engine& engine, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    const DockrunLoadCanvasSystem* cover = DockrunLoadCanvasSystem::instance;
    const engine::CanvasGroup* group = cover ? cover->canvas_group.Get() : nullptr;
    // A missing cover or group counts as lifted, so this returns true without stepping a frame.
    if (!group || !group->blocks_raycasts) return true;
    engine.StepFrame();
  }
  return false;
}

}  // namespace test
