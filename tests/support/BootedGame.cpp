#include "tests/support/BootedGame.h"

#include "engine/core/World.h"

namespace test {

BootedGame::BootedGame(bool use_devices) : engine(0, {}, {}, use_devices) {
  RegisterGameClasses();
  engine.world().SetActiveScene(services.scenes.LoadScene(kStartupScene));
  engine->StepFrames(11);  // the start-up sequence ends on frame 10
}

}  // namespace test
