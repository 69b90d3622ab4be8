#pragma once
#include <memory>

#include "app/GameStart.h"
#include "tests/support/TestEngine.h"

namespace fuzz {

/// The engine a fuzz target runs its inputs in, made once per process: headless, quiet (no log on
/// stderr), with its own temporary save folder.
class FuzzEngine {
 public:
  /// The engine alone, for readers that need a save folder or an asset store.
  static FuzzEngine& Bare();
  /// The whole game booted through its start-up scene (every class registered, the game's services
  /// and singletons up), for templates and scenes that name the game's components.
  static FuzzEngine& Game();

  engine::Engine& engine() { return *engine_; }

 private:
  explicit FuzzEngine(bool game);
  test::TestEngine engine_;
  std::unique_ptr<GameServices> services_;
};

}  // namespace fuzz
