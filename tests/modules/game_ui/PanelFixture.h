#pragma once
// One of the unlock, bonus, settings and effect panels from its shipped template on a phone-sized
// screen, with the services it talks to and a log of the messages and calls it makes.
#include <string>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/GameStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/SaveSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace test {

struct Panels {
  TestEngine engine;
  GameServices services{*engine};
  UiDriver ui{*engine};
  LogCapture log;
  DockrunSaveSystem* save = nullptr;
  std::vector<std::string> sent;
  std::vector<std::string> calls;

  explicit Panels(const std::string& save_dir = {}) : engine(0, {}, save_dir) {
    engine::Screen::SetSize(1080, 1920);
    RegisterGameClasses();
    SaveSystem::SetArchiveKey("dockrun1");
    engine.Service<MsgSystem>("MsgSystem");
    engine.Service<APISystem>("APISystem");
    engine.Service<BundleInfoSystem>("BundleInfoSystem");
    engine.Service<UISystem>("UISystem");
    engine.Service<engine::EventSystem>("EventSystem");
    save = engine.Service<DockrunSaveSystem>("DockrunSaveSystem");
    save->StartUpdateData();
    save->UpdateData();
    for (const char* msg : {"OnSwitchSkin", "close_truck_unlock", "update_camera_drag", "game_ui_on_reset_game"})
      MsgSystem::instance->RegistMsgAction(msg, MsgAction::Of([this, m = std::string(msg)](const ContentArray&) { sent.push_back(m); }));
    APISystem::instance->RegistAPI("level_system", [this](const std::string& f, const ContentArray&) {
      calls.push_back(f);
      return Variant();
    });
  }

  /// The panel's template as a root.
  engine::GameObject* Instantiate(const std::string& panel) {
    engine::GameObject* g = BundleInfoSystem::LoadKeyedTemplate("templates/game_ui/" + panel + ".json", panel, nullptr);
    engine->StepFrame();
    return g;
  }
  /// The panel's template as a root, with its class attached and loaded as the game UI does.
  template <class T>
  T* Load(const std::string& panel) {
    engine::GameObject* g = BundleInfoSystem::LoadKeyedTemplate("templates/game_ui/" + panel + ".json", panel, nullptr);
    T* item = g->AddComponent<T>();
    item->OnLoaded();
    engine->StepFrame();
    return item;
  }
  int Count(const std::string& msg) const {
    int n = 0;
    for (const auto& s : sent) n += s == msg;
    return n;
  }
};

}  // namespace test
