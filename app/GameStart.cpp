#include "app/GameStart.h"

#include "app/RenderTestScene.h"
#include "boot/BootClasses.h"
#include "engine/app/Engine.h"
#include "engine/camera/CameraClasses.h"
#include "engine/graphics/GraphicsClasses.h"
#include "modules/load_modules/StartupProbe.h"
#include "runtime/RuntimeClasses.h"

GameServices::GameServices(engine::Engine& engine) : store(engine.paths().application_data), scenes(engine, store) {}

void RegisterGameClasses() {
  engine::RegisterGraphicsClasses();
  engine::RegisterCameraClasses();
  RegisterRuntimeClasses();
  RegisterBootClasses();
  RegisterLoadModulesClasses();
}

void StartScene(engine::Engine& engine, GameServices& services, const std::string& scene) {
  // Short names of the built-in test scenes stand for their files.
  const std::string key = scene.empty() ? kStartupScene : scene == "render_test" ? kRenderTestScene : scene;
  engine::Scene* loaded = services.scenes.LoadScene(key);
  engine.world().SetActiveScene(loaded);
}
