/*
 * Resolves a stage name to a catalogue item and loads it in one of two ways, chosen by how the
 * item's key ends. A template is instantiated and announced within the call, while a scene loads
 * in a routine across frames, so on_load_finish may run before or after LoadStage returns. A
 * template or scene that does not load goes to on_load_failed when that is set, and is thrown
 * otherwise. current_scene_handle ties the scene path to CurrentStageScene and UnCurrentLoadStage,
 * which find the scene by that key.
 */
#include "presentation/StageSystem.h"

#include <stdexcept>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "runtime/BundleInfoSystem.h"

StageSystem* StageSystem::instance = nullptr;

namespace {
constexpr std::string_view kTemplateEnding = ".template";
constexpr std::string_view kSceneEnding = ".scene";
bool EndsWith(const std::string& text, std::string_view ending) {
  // The size test must come first: it keeps the unsigned subtraction from wrapping on short texts.
  // For "a.scene" the comparison starts at 7 - 6 = 1.
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}
}  // namespace

void StageSystem::Awake() { instance = this; }
void StageSystem::OnDestroy() {
  // A second StageSystem that has since taken over instance stays registered when this one goes.
  if (instance == this) instance = nullptr;
}

void StageSystem::LoadStage(const std::string& stage_name) { LoadStage(stage_name, [] {}); }

void StageSystem::LoadStage(const std::string& item_name, const LoadFinish& on_load_finish,
                            const LoadFailed& on_load_failed) {
  std::shared_ptr<BundleInfoItem> item =
      BundleInfoSystem::instance ? BundleInfoSystem::instance->GetBundleInfoItem(item_name, "Stage") : nullptr;
  // Logged before the null check, so a name that is not in the catalogue leaves a line too, with
  // nothing after the dashes.
  engine::Log::Info("LoadStage : " + item_name + "   ---   " + (item ? "BundleInfoItem" : ""));
  if (!item) {
    if (on_load_failed) on_load_failed("the catalogue has no stage \"" + item_name + "\"");
    return;
  }
  LoadStage(item, on_load_finish, on_load_failed);
}

void StageSystem::LoadStage(const std::shared_ptr<BundleInfoItem>& item_data, const LoadFinish& on_load_finish,
                            const LoadFailed& on_load_failed) {
  const std::string& key = item_data->data;
  try {
    BundleInfoSystem::instance->LoadItemAOT(item_data);
  } catch (const std::exception& e) {
    if (!on_load_failed) throw;
    on_load_failed(e.what());
    return;
  }
  if (EndsWith(key, kTemplateEnding))
    LoadStageFromTemplate(key, item_data->name, on_load_finish, on_load_failed);
  else if (EndsWith(key, kSceneEnding))
    StartRoutine(LoadStageFromScene(key, on_load_finish, on_load_failed));
  else if (on_load_failed)
    on_load_failed("stage \"" + item_data->name + "\": key '" + key + "' ends neither in \".template\" nor in \".scene\"");
}

void StageSystem::LoadStageFromTemplate(const std::string& key, const std::string& name,
                                        const LoadFinish& on_load_finish, const LoadFailed& on_load_failed) {
  engine::GameObject* made = nullptr;
  try {
    made = BundleInfoSystem::LoadKeyedTemplate(key, name, transform());
    auto* stage = made->GetComponent<StageItem>();
    if (!stage) throw std::runtime_error("stage template '" + key + "' has no StageItem on its root");
    stage->OnLoaded();
  } catch (const std::exception& e) {
    if (!on_load_failed) throw;
    // made is declared outside the try so that a half-made stage, such as one without a StageItem,
    // can be removed here before the failure is reported.
    if (made && !made->destroying()) made->world()->Destroy(made);
    on_load_failed(e.what());
    return;
  }
  // Called outside the try, so an exception from the caller's own callback is not reported as a
  // failed load.
  if (on_load_finish) on_load_finish();
}

// Key and callbacks are taken by value because the routine outlives the call that started it;
// references could dangle after the first co_await.
engine::Routine StageSystem::LoadStageFromScene(std::string key, LoadFinish on_load_finish, LoadFailed on_load_failed) {
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes) throw std::logic_error("no scene manager to load the stage '" + key + "'");
  engine::AssetStore* store = engine::AssetStore::Current();
  // Stored in the store's normalised form, since CurrentStageScene compares it with the scene's
  // key for equality.
  current_scene_handle = store ? store->NormaliseKey(key) : key;
  auto op = scenes->LoadSceneAsync(key);
  // The wait holds a plain pointer (op lives in this frame): see docs/engine-core.md.
  const engine::SceneManager::Operation* pending = op.get();
  co_await engine::WaitUntil([pending] { return pending->done; });
  // done says only that the operation ended; a null scene is what marks a failure.
  if (!op->scene) {
    const std::string why = "stage scene '" + key + "' could not be loaded";
    if (!on_load_failed) throw std::runtime_error(why);
    on_load_failed(why);
    co_return;
  }
  engine::World::Current()->SetActiveScene(op->scene);
  co_await engine::WaitFrame();
  if (on_load_finish) on_load_finish();
}

engine::Scene* StageSystem::CurrentStageScene() const {
  if (current_scene_handle.empty()) return nullptr;
  for (const auto& s : engine::World::Current()->scenes())
    if (s->is_loaded && s->key == current_scene_handle) return s.get();
  return nullptr;
}

void StageSystem::UnCurrentLoadStage(const LoadFinish& on_load_finish) {
  // Looked up before the handle is cleared, because the lookup goes by that handle.
  engine::Scene* scene = CurrentStageScene();
  current_scene_handle.clear();
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scene || !scenes) {
    if (on_load_finish) on_load_finish();
    return;
  }
  // The callback is captured by copy, so it stays valid if the unload ends after this call has
  // returned.
  scenes->UnloadSceneAsync(scene, [on_load_finish] {
    if (on_load_finish) on_load_finish();
  });
}

bool StageSystem::IsStageScene(const engine::Scene* scene) { return scene && EndsWith(scene->key, kSceneEnding); }

engine::ParentFieldsReflected StageSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, current_stage);
  return parents;
}
