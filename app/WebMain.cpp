// The game in the browser: the page's script loads the data, this mounts the saves folder, boots
// the game and hands its frames to the browser. Arguments come from the page's address
// (?level=N starts at level N, as --level does on the desktop).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "DockrunSDK/DockrunStageSystem.h"
#include "app/GameStart.h"
#include "engine/core/Log.h"
#include "engine/frame_loop/Engine.h"
#include "engine/frame_loop/WindowApp.h"
#include "engine/json/NumberText.h"
#include "engine/platform/WebStorage.h"

namespace {

// The persistent folder, kept in IndexedDB.
constexpr const char* kPersistentFolder = "/persistent";
// Where the page's packed data is mounted.
constexpr const char* kDataFolder = "/data";

std::string AddressParameter(const char* name) {
  const std::string script = "new URLSearchParams(location.search).get('" + std::string(name) + "') || ''";
  const char* value = emscripten_run_script_string(script.c_str());
  return value ? value : "";
}

// The level asked for by ?level=N, or 0 (the saved one) when none or not a level number.
int32_t AskedLevel() {
  const std::string text = AddressParameter("level");
  if (text.empty()) return 0;
  int32_t level = 0;
  if (engine::ParseInt32(text, level) && level >= 1) return level;
  engine::Log::Warning("ignoring ?level=" + text + ": not a level number (1 or more)");
  return 0;
}

// The page lifts its loading screen once the game runs, or shows why it could not start (the
// console has the whole log).
void TellPageStarted() {
  EM_ASM({ if (Module.dockrunStarted) Module.dockrunStarted(); });
}
void ShowFailure(const std::string& why) {
  EM_ASM({ if (Module.dockrunFailed) Module.dockrunFailed(UTF8ToString($0)); }, why.c_str());
}

void Boot() {
  try {
    engine::EngineOptions options;
    options.data_dir = kDataFolder;
    options.save_dir = kPersistentFolder;
    options.log_file = "-";  // the console is the log
    options.use_devices = true;
    static std::unique_ptr<engine::Engine> engine;
    static std::unique_ptr<GameServices> services;
    engine = std::make_unique<engine::Engine>(options);
    engine::Log::Info("dockrun " + engine->device().app_version + " on " + engine->device().platform + ", seed " +
                      std::to_string(options.seed));
    RegisterGameClasses();
    services = std::make_unique<GameServices>(*engine);
    DockrunStageSystem::start_level_override = AskedLevel();
    StartScene(*engine, *services, "");
    engine::StartWindowInBrowser(*engine, engine::WindowOptions{});
    TellPageStarted();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("dockrun stopped: ") + e.what());
    ShowFailure(e.what());
  }
}

}  // namespace

int main() {
  // main returns at once; the storage's answer, then the browser's frames, call back into the game.
  engine::WebStorage::MountPersistentFolder(kPersistentFolder, Boot);
  return 0;
}
