#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "presentation/StageItem.h"

struct BundleInfoItem;
namespace engine {
class Scene;
}

/// Loads stages (catalogue type "Stage") by name: a key ending ".template" is instantiated under
/// this object at once, a key ending ".scene" is loaded as a scene over frames and made the active
/// scene. The stage that announced itself last is the current stage.
class StageSystem : public engine::Component {
 public:
  static StageSystem* instance;

  /// The stage that announced itself last; never cleared here (reads as empty once destroyed).
  engine::Handle<StageItem> current_stage;
  /// Key of the last scene stage loaded; empty until one is loaded and after it is unloaded here.
  std::string current_scene_handle;

  using LoadFinish = std::function<void()>;
  /// Why a stage did not load: names the stage or its key.
  using LoadFailed = std::function<void(const std::string& why)>;
  /// LoadStage with a callback that does nothing.
  void LoadStage(const std::string& stage_name);
  /// Looks the stage up in the catalogue, logs, and loads it when found (no callback otherwise).
  /// With on_load_failed, a stage that cannot be loaded (not in the catalogue, a key of another
  /// ending, a file that does not load) calls it instead of raising or staying silent, so the
  /// caller is never left waiting.
  void LoadStage(const std::string& item_name, const LoadFinish& on_load_finish, const LoadFailed& on_load_failed = {});
  /// Loads a catalogue item as a stage by its key's ending; any other ending loads nothing. The
  /// failure callback, here and below, as above.
  void LoadStage(const std::shared_ptr<BundleInfoItem>& item_data, const LoadFinish& on_load_finish,
                 const LoadFailed& on_load_failed = {});
  /// Instantiates a stage template under this object, named name, and announces its StageItem.
  void LoadStageFromTemplate(const std::string& key, const std::string& name, const LoadFinish& on_load_finish,
                             const LoadFailed& on_load_failed = {});
  /// Loads a scene stage additively, makes it the active scene, waits a frame, then calls back;
  /// raises naming the key (and does not call back) when the scene cannot be loaded.
  engine::Routine LoadStageFromScene(std::string key, LoadFinish on_load_finish, LoadFailed on_load_failed = {});
  /// Unloads the last scene stage loaded here, then calls back (at once when there is none).
  void UnCurrentLoadStage(const LoadFinish& on_load_finish);

  /// The loaded scene of the last scene stage loaded here, or null.
  engine::Scene* CurrentStageScene() const;
  /// True for a scene loaded as a stage (its key ends with ".scene"): only such scenes are unloaded
  /// when a level is left.
  static bool IsStageScene(const engine::Scene* scene);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
