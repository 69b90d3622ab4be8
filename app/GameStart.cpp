/*
 * Joins the engine to the game at boot. The service bundle gathers references into a running
 * engine, class registration makes the game's types known by name, and starting a scene either
 * builds one in code or loads a file through the scene manager. Registration belongs before any
 * scene file is loaded, since such files name those classes. Once a scene stands, a last check
 * refuses command-line options that need a test course the scene lacks.
 */
#include "app/GameStart.h"

#include <stdexcept>

#include "DockrunSDK/DockrunClasses.h"
#include "ads_behavior/AdsBehaviorClasses.h"
#include "EndPointProgress/EndPointProgressClasses.h"
#include "app/RenderTestScene.h"
#include "app/UiTestScene.h"
#include "boot/BootClasses.h"
#include "engine/frame_loop/Engine.h"
#include "engine/audio/AudioClasses.h"
#include "engine/camera/CameraClasses.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/MaterialAsset.h"
#include "engine/timeline/TimelineClasses.h"
#include "engine/tween/TweenClasses.h"
#include "engine/ui/UiClasses.h"
#include "modules/audio_logic/AudioLogicClasses.h"
#include "modules/camera_control_system/CameraControlClasses.h"
#include "modules/effect_control/EffectController.h"
#include "modules/level_system/LevelSystemClasses.h"
#include "modules/debug_system/DebugSystemClasses.h"
#include "modules/game_ui/GameUIPanelClasses.h"
#include "modules/game_ui/GameUIClasses.h"
#include "modules/load_modules/CorvidDemoLoadModules.h"
#include "modules/truck_control_ui/TruckControlUIModule.h"
#include "modules/truck_game_logic/TruckGameLogicClasses.h"
#include "modules/truck_system/TestCourse.h"
#include "modules/truck_system/TruckClasses.h"
#include "modules/vibrate_logic/VibrateLogicClasses.h"
#include "modules/unlock_vehicle/UnlockVehicleClasses.h"
#include "modules/truck_prediction_line/PredictionLineClasses.h"
#include "modules/truck_report_logic/TruckReportLogicClasses.h"
#include "presentation/PresentationClasses.h"
#include "runtime/RuntimeClasses.h"

// Binds references only, so the engine must be constructed first and must outlive this object.
GameServices::GameServices(engine::Engine& engine)
    : store(engine.assets()), scenes(engine.scenes()), tweens(engine.tweens()),
      physics(engine.physics()),
      audio(engine.audio()),
      haptics(engine.haptics()) {
  // The store is the engine's own, so the kinds registered here stay with the engine and not with
  // this bundle.
  engine::RegisterGraphicsKinds(store);
}

// Each module registers through one call here; a new module's classes need their own call before a
// scene can name them.
void RegisterGameClasses() {
  engine::RegisterGraphicsClasses();
  engine::RegisterCameraClasses();
  engine::RegisterTimelineClasses();
  engine::RegisterUiClasses();
  engine::RegisterTweenClasses();
  engine::RegisterAudioClasses();
  RegisterDockrunClasses();
  RegisterAdsBehaviorClasses();
  RegisterPresentationClasses();
  RegisterEndPointProgressClasses();
  RegisterRuntimeClasses();
  RegisterBootClasses();
  RegisterLoadModulesClasses();
  RegisterTruckClasses();
  RegisterTruckControlUIClasses();
  RegisterTruckGameLogicClasses();
  RegisterCameraControlClasses();
  RegisterLevelSystemClasses();
  RegisterEffectControlClasses();
  RegisterAudioLogicClasses();
  RegisterVibrateLogicClasses();
  RegisterDebugSystemClasses();
  RegisterUnlockVehicleClasses();
  RegisterGameUIPanelClasses();
  RegisterGameUIClasses();
  RegisterPredictionLineClasses();
  RegisterTruckReportLogicClasses();
}

namespace {
// --truck and --controls set up a test course; a scene without one would leave them unheeded.
void CheckTestCourseOptions(const engine::World& world, const std::string& key) {
  // With neither option given any scene passes, and the search is skipped.
  if (TestCourse::truck_override.empty() && TestCourse::controls_override.empty()) return;
  // One test course below any root of any loaded scene is enough.
  for (const auto& scene : world.scenes())
    for (const engine::GameObject* root : scene->roots())
      if (root->GetComponentInChildren<TestCourse>(true)) return;
  throw std::runtime_error("--truck and --controls set up the test course, and scene '" + key + "' has none");
}
}  // namespace

void StartScene(engine::Engine& engine, GameServices& services, const std::string& scene) {
  // This scene has no file: it is built in code, so the name must be caught before it is taken for
  // a key.
  if (scene == "ui_test") {
    BuildUiTestScene(engine);
    CheckTestCourseOptions(engine.world(), scene);
    return;
  }
  // Short names of the built-in test scenes stand for their files.
  const std::string key = scene.empty() ? kStartupScene : scene == "render_test" ? kRenderTestScene : scene;
  // An empty name has become scenes/startup.json by now, and a name that is no shorthand is used
  // as the key unchanged.
  engine::Scene* loaded = services.scenes.LoadScene(key);
  engine.world().SetActiveScene(loaded);
  // The check needs the scene's objects, so it runs after loading; when it throws, the scene stays
  // loaded and active.
  CheckTestCourseOptions(engine.world(), key);
}
