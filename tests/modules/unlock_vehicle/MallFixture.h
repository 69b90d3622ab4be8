/*
 * Builds an engine with its services in the constructor, loads the module, and keeps direct
 * pointers to the save service and the controller. A test sets the level through the save, then
 * asks the controller through the API or sends it messages, and reads the outcome from the
 * controller, the world or the captured log. Requests to go on to a level are counted from the
 * log's text.
 */
#pragma once
// The unlock_vehicle module loaded from the game's catalogue with the services it talks to, over a
// save folder that a second fixture can share (a restart).
#include <string>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/GameStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "modules/unlock_vehicle/VehicleMallController.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ConfigSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/SaveSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "runtime/WireCalls.h"

namespace test {

struct Mall {
  TestEngine engine;
  // Must stay below engine: members are built in declaration order, and this one takes the engine
  // in its initialiser.
  GameServices services{*engine};
  LogCapture log;
  DockrunSaveSystem* save = nullptr;
  VehicleMallController* mall = nullptr;

  explicit Mall(const std::string& save_dir = {}) : engine(0, {}, save_dir) {
    RegisterGameClasses();
    SaveSystem::SetArchiveKey("dockrun1");
    engine.Service<MsgSystem>("MsgSystem");
    engine.Service<APISystem>("APISystem");
    auto* bundles = engine.Service<BundleInfoSystem>("BundleInfoSystem");
    // Catalogues and the level config are registered before LoadModule, and the controller's
    // instance is read only after it.
    bundles->ReadBundleInfo("catalogue/main.json");
    bundles->ReadBundleInfo("catalogue/levels.json");
    engine.Service<ConfigSystem>("ConfigSystem")->RegistConfigItem("level_config", "config/level_config.json");
    engine.Service<UISystem>("UISystem");
    save = engine.Service<DockrunSaveSystem>("DockrunSaveSystem");
    save->StartUpdateData();
    save->UpdateData();
    engine.Service<ModuleSystem>("ModuleSystem");
    ModuleSystem::instance->LoadModule("unlock_vehicle");
    mall = VehicleMallController::instance;
  }

  void SaveLevel(int level) {
    save->level_id = level;
    save->SaveData();
  }
  Variant Call(const std::string& function) { return APISystem::instance->CallAPI("vehicle_system", function, nullptr); }
  /// How often the level loop was asked to go on, and how.
  int LoadNextCount(bool is_next) const {
    const std::string line = std::string("ShopLoadNextLevel(") + (is_next ? "true" : "false") + ")";
    int n = 0;
    // Counts matching lines since the capture began, so a test that reuses one Mall compares
    // against an earlier count.
    for (const auto& l : log.lines) n += l.text.find(line) != std::string::npos;
    return n;
  }
};

}  // namespace test
