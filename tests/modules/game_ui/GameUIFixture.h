#pragma once
// The game UI module loaded from the game's catalogue onto a phone-sized screen, beside the driving
// controls and the real ads facade over a scripted ad-mediation SDK, with a recorder in place of
// the level system and a log of the messages the panels send.
#include <string>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "ads_behavior/AdsMediationInitor.h"
#include "ads_behavior/AdsSystem.h"
#include "ads_behavior/BehaviorSystem.h"
#include "app/GameStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "modules/level_system/LevelConfig.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"
#include "runtime/WireCalls.h"

namespace test {

struct GameUIFixture {
  struct Sent {
    std::string msg;
    ContentArray content;
  };

  TestEngine engine;
  GameServices services{*engine};
  UiDriver ui{*engine};
  engine::AdMediationSdk& sdk = engine::AdMediationSdk::Current();
  DockrunSaveSystem* save = nullptr;
  std::vector<std::string> level_calls;
  std::vector<Sent> sent;
  bool defeat_by_time = false;
  std::string level_time = "60";

  /// first_rewarded: what the first rewarded ad will do (by default it loads and pays at once).
  explicit GameUIFixture(engine::AdScript first_rewarded = engine::AdScript{.latency = 0}) {
    engine::Screen::SetSize(1080, 1920);
    RegisterGameClasses();
    engine.Service<MsgSystem>("MsgSystem");
    engine.Service<APISystem>("APISystem");
    engine.Service<BundleInfoSystem>("BundleInfoSystem")->ReadBundleInfo("catalogue/main.json");
    engine.Service<UISystem>("UISystem");
    engine.Service<engine::EventSystem>("EventSystem");
    engine.Service<AdsSystem>("AdsSystem");
    engine.Service<BehaviorSystem>("BehaviorSystem");
    save = engine.Service<DockrunSaveSystem>("DockrunSaveSystem");
    engine.Service<ModuleSystem>("ModuleSystem");
    APISystem::instance->RegistAPI("level_system", [this](const std::string& f, const ContentArray&) -> Variant {
      level_calls.push_back(f);
      if (f == "get_defeat_type") return defeat_by_time;
      if (f == "get_level_info") {
        auto level = std::make_shared<LevelConfig>();
        level->level_time = level_time;
        return Variant::Box(level);
      }
      return Variant();
    });
    for (const char* msg : {"game_ui_on_reset_game", "game_ui_on_revive_game", "game_state", "level_system_hurt_up",
                            "game_ui_after_animation_end", "game_ui_on_show_teaching_time"})
      MsgSystem::instance->RegistMsgAction(msg, MsgAction::Of([this, m = std::string(msg)](const ContentArray& c) {
        sent.push_back({m, c});
      }));
    // Rewarded ads load at once and pay at once unless a test queues another outcome.
    sdk.init_latency = 0;
    for (auto kind : {engine::AdKind::Interstitial, engine::AdKind::Rewarded, engine::AdKind::AppOpen})
      sdk.SetDefaultScript(kind, engine::AdScript{.latency = 0});
    sdk.Script(engine::AdKind::Rewarded, first_rewarded);
    ModuleSystem::instance->LoadModule("ads_behavior");
    MsgSystem::instance->SendMsg("ads_system_max_init", Content({"key-for-tests-0000", "in", "rw", "open"}));
    engine.world().CreateGameObject("AdsMediationInitor")->AddComponent<AdsMediationInitor>()->sdk_key =
        "key-for-tests-0000";
    ModuleSystem::instance->LoadModule("truck_control_ui");
    ModuleSystem::instance->LoadModule("game_ui");
    engine->StepFrames(3);
  }

  void Show(const char* panel) { UISystem::instance->GetUI(panel)->ShowItem(); }
  bool Shown(const char* panel) const { return UISystem::instance->GetUI(panel)->game_object()->active_self(); }
  int CountSent(const std::string& msg) const {
    int n = 0;
    for (const Sent& s : sent) n += s.msg == msg;
    return n;
  }
  int CountCalls(const std::string& function) const {
    int n = 0;
    for (const std::string& f : level_calls) n += f == function;
    return n;
  }
  /// The next rewarded ad's load; the one loaded already is used first.
  void NextRewardedAd(const engine::AdScript& script) { sdk.Script(engine::AdKind::Rewarded, script); }
};

}  // namespace test
