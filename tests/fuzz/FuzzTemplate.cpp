// Templates and scenes as the game instantiates them, in the booted game with every class
// registered: the copy is woken, lives one frame, and is destroyed. On malformed data nothing of
// a failed copy may be left in the world.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine& game = fuzz::FuzzEngine::Game();
  if (size == 0) return 0;
  engine::Engine& e = game.engine();
  engine::World& world = e.world();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t objects_before = world.object_count();
  try {
    if (data[0] & 1) {
      auto scene_asset = engine::SceneAsset::Parse("scenes/fuzz.json", bytes);
      engine::Scene* scene = world.CreateScene("fuzz", "scenes/fuzz.json");
      try {
        engine::BuildScene(world, *scene_asset, *scene);
      } catch (const std::runtime_error&) {
        if (world.object_count() != objects_before) __builtin_trap();  // a failed build left objects behind
        world.UnloadScene(scene);
        e.StepFrame();
        return 0;
      }
      e.StepFrame();
      world.UnloadScene(scene);
    } else {
      auto asset = engine::TemplateAsset::Parse("templates/fuzz.json", bytes);
      engine::GameObject* made = engine::Instantiate(*asset);
      e.StepFrame();
      if (made) world.Destroy(made);
    }
  } catch (const std::runtime_error&) {
    if (world.object_count() != objects_before) __builtin_trap();  // a failed copy left objects behind
  } catch (const std::invalid_argument&) {
  }
  e.StepFrame();
  return 0;
}
