/*
 * Gives the mall one way to reach the level list, the stage, the loading cover and the level loop,
 * whichever services exist. Each function tests for its service on every call and keeps no state
 * between calls. Loading and unloading the stage report back through callbacks, and some paths run
 * the callback before the function returns, so a caller must have its own state ready before it
 * calls.
 */
#include "modules/unlock_vehicle/UnlockVehicleLinks.h"

#include <stdexcept>
#include <vector>

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "presentation/StageSystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ConfigSystem.h"

namespace unlock_vehicle_links {
namespace {
// Only these two fields of a level are read here; the configuration is used when there is no level
// system.
struct LevelLookList {
  struct Entry {
    std::string truck_name;
    std::string skin_name;
    void Reflect(engine::FieldVisitor& v) {
      DOCKRUN_FIELD(v, truck_name);
      DOCKRUN_FIELD(v, skin_name);
    }
  };
  std::vector<Entry> levels;
  void Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, levels); }
};
}  // namespace

// The level system's list holds the generated levels too; without it (a bare scene) the configured
// levels are read.
std::optional<LevelLook> LevelAt(int index) {
  // Must come before the cast to size_t below, which would turn -1 into a huge index.
  if (index < 0) return std::nullopt;
  if (LevelSystem::instance) {
    const std::shared_ptr<LevelConfig> level = LevelSystem::instance->GetLevelConfig(static_cast<size_t>(index));
    if (!level) return std::nullopt;
    return LevelLook{level->truck_name, level->skin_name};
  }
  if (!ConfigSystem::instance) return std::nullopt;
  // The index runs on across the configured lists, so each list passed takes its length off it.
  // With lists of 10 and 5 levels, index 12 fails in the first, becomes 2 and picks the third
  // entry of the second; index 15 ends at 0 with no list left and gives nothing.
  int i = index;
  for (const LevelLookList& file : ConfigSystem::instance->BuildConfig<LevelLookList>("level_config")) {
    if (i < static_cast<int>(file.levels.size())) return LevelLook{file.levels[i].truck_name, file.levels[i].skin_name};
    i -= static_cast<int>(file.levels.size());
  }
  return std::nullopt;
}

void LoadMallStage(std::function<void()> on_loaded, std::function<void(const std::string&)> on_failed) {
  if (StageSystem::instance) {
    StageSystem::instance->LoadStage(UnlockVehicleNames::vehicle_mall, std::move(on_loaded), std::move(on_failed));
    return;
  }
  auto item = BundleInfoSystem::instance ? BundleInfoSystem::instance->GetBundleInfoItem(UnlockVehicleNames::vehicle_mall, "Stage")
                                         : nullptr;
  // A stage missing from the catalogue still counts as loaded, so the caller's opening steps go
  // on. UnloadMallStage copes with that: it finds no such scene and just calls on_done.
  if (!item) {
    engine::Log::Warning("the catalogue has no stage \"vehicle_mall\"; the showroom opens without it");
    if (on_loaded) on_loaded();
    return;
  }
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes) throw std::logic_error("no scene manager to load the stage \"vehicle_mall\"");
  scenes->LoadSceneAsync(item->data, [on_loaded = std::move(on_loaded)](engine::Scene* scene) {
    if (scene) engine::World::Current()->SetActiveScene(scene);
    if (on_loaded) on_loaded();
  });
}

void UnloadMallStage(std::function<void()> on_done) {
  if (StageSystem::instance) {
    StageSystem::instance->UnCurrentLoadStage(std::move(on_done));
    return;
  }
  engine::World* world = engine::World::Current();
  engine::Scene* scene = world ? world->FindScene(UnlockVehicleNames::vehicle_mall) : nullptr;
  engine::SceneManager* scenes = engine::SceneManager::Current();
  // Here on_done runs before this function returns, so a caller that waits for it must test a flag
  // and not expect a later call.
  if (!scene || !scenes) {
    if (on_done) on_done();
    return;
  }
  scenes->UnloadSceneAsync(scene, std::move(on_done));
}

void FadeIn() {
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeIn();
}
void FadeOut() {
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeOut();
}

void ShopLoadNextLevel(bool is_next) {
  if (DockrunStageSystem::instance) {
    DockrunStageSystem::instance->ShopLoadNextLevel(is_next);
    return;
  }
  engine::Log::Warning(std::string("no level loop to go on with: ShopLoadNextLevel(") + (is_next ? "true" : "false") + ")");
}

}  // namespace unlock_vehicle_links
