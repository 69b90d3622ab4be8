#pragma once
// The driving controls module loaded from the game's catalogue onto a phone-sized screen, with the
// services it talks to, a recorder in place of the truck control system and a log of messages.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/GameStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "modules/truck_control_ui/LevelCountdown.h"
#include "modules/truck_control_ui/TruckControlKeys.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"
#include "runtime/WireCalls.h"

namespace test {

struct Controls {
  struct Call {
    std::string function;
    ContentArray param;
  };
  struct Sent {
    std::string msg;
    ContentArray content;
  };

  TestEngine engine;
  GameServices services{*engine};
  UiDriver ui_driver{*engine};
  std::vector<Call> calls;
  std::vector<Sent> sent;
  int countdown_starts = 0;
  TruckControlUI* ui = nullptr;
  DockrunSaveSystem* save = nullptr;

  explicit Controls(bool with_recorder = true) {
    engine::Screen::SetSize(1080, 1920);
    RegisterGameClasses();
    engine.Service<MsgSystem>("MsgSystem");
    engine.Service<APISystem>("APISystem");
    engine.Service<BundleInfoSystem>("BundleInfoSystem")->ReadBundleInfo("catalogue/main.json");
    engine.Service<UISystem>("UISystem");
    engine.Service<engine::EventSystem>("EventSystem");
    save = engine.Service<DockrunSaveSystem>("DockrunSaveSystem");
    engine.Service<ModuleSystem>("ModuleSystem");
    if (with_recorder)
      APISystem::instance->RegistAPI("truck_control_system", [this](const std::string& f, const ContentArray& p) {
        calls.push_back({f, p});
        return Variant();
      });
    for (const char* msg : {"PlayerLineDrive", "truck_control_ui_on_touch_begin", "truck_control_ui_on_touch_finish",
                            "truck_control_ui_on_start_control", "truck_control_ui_on_drag_begin",
                            "truck_control_ui_on_drag", "truck_control_ui_on_drag_finish",
                            "game_ui_on_hide_teaching_steering", "game_ui_on_hide_teaching_gears", "OnFirstClick",
                            "OpenGearShake", "PlayEffect"})
      MsgSystem::instance->RegistMsgAction(msg, MsgAction::Of([this, m = std::string(msg)](const ContentArray& c) {
        sent.push_back({m, c});
      }));
    level_countdown_starter = [this] { ++countdown_starts; };
    ModuleSystem::instance->LoadModule("truck_control_ui");
    ui = engine.world().FindGameObject("truck_control_ui")->GetComponent<TruckControlUI>();
    engine->StepFrame();
  }
  ~Controls() {
    level_countdown_starter = nullptr;
    if (auto* input = engine::Input::Current()) {
      input->SetAxis("Steering", 0);
      input->SetButton("Drive", false);
      input->SetButton("Gear", false);
    }
  }


  /// The wheel's centre on screen, pixels.
  engine::Vector2 Centre() const {
    const engine::Vector3 c = ui->image_steering->transform()->position();
    return {c.x, c.y};
  }
  /// The point at radius r from the centre at a wheel angle (degrees clockwise from the top).
  engine::Vector2 OnRim(float degrees, float r = 150) const {
    const float a = degrees * engine::Mathf::Deg2Rad;
    return Centre() + engine::Vector2{r * std::sin(a), r * std::cos(a)};
  }
  /// Presses at the first angle at radius r and moves through the rest, one frame each; stays down.
  void DragThrough(const std::vector<float>& degrees, float r = 150) {
    ui_driver.Down(OnRim(degrees.front(), r));
    for (size_t i = 1; i < degrees.size(); ++i) ui_driver.Move(OnRim(degrees[i], r));
  }
  /// A finger path that turns the wheel to `to`: pressed 15 degrees short of the top, so the drag
  /// begins (at its first move past the threshold) at the top, then round to `to`.
  static std::vector<float> Turn(float to) {
    std::vector<float> path = Sweep(0, to);
    path.insert(path.begin(), to >= 0 ? -15.0f : 15.0f);
    return path;
  }
  /// Angles from `from` to `to` in steps of at most 15 degrees.
  static std::vector<float> Sweep(float from, float to) {
    std::vector<float> out{from};
    const int n = static_cast<int>(std::ceil(std::abs(to - from) / 15.0f));
    for (int i = 1; i <= n; ++i) out.push_back(from + (to - from) * i / n);
    return out;
  }
  /// The wheel image's turn on screen, degrees clockwise: where its top-centre points.
  float ImageAngle() const {
    engine::RectTransform* wheel = ui->image_steering.Get();
    const engine::Vector3 top = wheel->transform()->TransformPoint({0, wheel->rect().height / 2, 0});
    const engine::Vector3 c = wheel->transform()->position();
    return std::atan2(top.x - c.x, top.y - c.y) * engine::Mathf::Rad2Deg;
  }

  std::vector<Call> CallsOf(const std::string& function) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.function == function) out.push_back(c);
    return out;
  }
  /// The names of the calls since the mark, in order.
  std::vector<std::string> CallNames(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < calls.size(); ++i) out.push_back(calls[i].function);
    return out;
  }
  int CountSent(const std::string& msg) const {
    int n = 0;
    for (const Sent& s : sent) n += s.msg == msg;
    return n;
  }
  std::vector<std::string> SentNames(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < sent.size(); ++i) out.push_back(sent[i].msg);
    return out;
  }
  bool Shown(const char* element) const { return ui_driver.Active("ModuleSystem", element); }
};

}  // namespace test
