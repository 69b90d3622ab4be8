#include "modules/unlock_vehicle/UnlockVehicleLinks.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ConfigSystem.h"

namespace unlock_vehicle_links {
namespace {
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

// MERGE(level system): read LevelSystem::instance->GetLevelConfig(index) (truck_name, skin_name),
// which also holds the generated levels; the configured levels are read here until then.
std::optional<LevelLook> LevelAt(int index) {
  if (index < 0 || !ConfigSystem::instance) return std::nullopt;
  int i = index;
  for (const LevelLookList& file : ConfigSystem::instance->BuildConfig<LevelLookList>("level_config")) {
    if (i < static_cast<int>(file.levels.size())) return LevelLook{file.levels[i].truck_name, file.levels[i].skin_name};
    i -= static_cast<int>(file.levels.size());
  }
  return std::nullopt;
}

// MERGE(stage system): StageSystem::instance->LoadStage(kMallStage, on_loaded).
void LoadMallStage(std::function<void()> on_loaded) {
  auto item = BundleInfoSystem::instance ? BundleInfoSystem::instance->GetBundleInfoItem(unlock_vehicle_names::kMallStage, "Stage")
                                         : nullptr;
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

// MERGE(stage system): StageSystem::instance->UnCurrentLoadStage(on_done).
void UnloadMallStage(std::function<void()> on_done) {
  engine::World* world = engine::World::Current();
  engine::Scene* scene = world ? world->FindScene(unlock_vehicle_names::kMallStage) : nullptr;
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scene || !scenes) {
    if (on_done) on_done();
    return;
  }
  scenes->UnloadSceneAsync(scene, std::move(on_done));
}

// MERGE(loading cover): DockrunLoadCanvasSystem::instance->FadeIn() / FadeOut().
void FadeIn() { engine::Log::Info("loading cover: fade in"); }
void FadeOut() { engine::Log::Info("loading cover: fade out"); }

// MERGE(level loop): DockrunStageSystem::instance->ShopLoadNextLevel(is_next).
void ShopLoadNextLevel(bool is_next) {
  engine::Log::Info(std::string("ShopLoadNextLevel(") + (is_next ? "true" : "false") + ")");
}

}  // namespace unlock_vehicle_links
