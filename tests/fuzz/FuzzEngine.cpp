#include "tests/fuzz/FuzzEngine.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

FuzzEngine::FuzzEngine(bool game) {
  engine::Log::SetStderr(false);
  if (!game) return;
  services_ = std::make_unique<GameServices>(*engine_);
  RegisterGameClasses();
  StartScene(*engine_, *services_, "");
  engine_->StepFrames(12);  // the start-up steps run one a frame
}

namespace {
// The engine outlives the fuzzing loop and is never torn down (libFuzzer leaves through exit(), after
// the statics the engine's objects still point at may be gone); only its save folder is removed.
FuzzEngine* Kept(FuzzEngine* made) {
  static std::string folder;
  folder = made->engine().paths().persistent_data;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return made;
}
}  // namespace

FuzzEngine& FuzzEngine::Bare() {
  static FuzzEngine* bare = Kept(new FuzzEngine(false));
  return *bare;
}

FuzzEngine& FuzzEngine::Game() {
  static FuzzEngine* game = Kept(new FuzzEngine(true));
  return *game;
}

}  // namespace fuzz
