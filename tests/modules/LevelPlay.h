#pragma once
// A level in play on the test course: a catalogue truck that the truck module hands out as the
// current truck, the save record, the collision service, an elements object with the named points
// the rules use, a recording "level_system" and a log of the messages the level's ends send.
#include <string>
#include <vector>

#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/core/Clock.h"
#include "modules/truck_system/TruckSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/modules/TruckCourse.h"
#include "runtime/WireCalls.h"

namespace test {

struct LevelPlay : TruckCourse {
  struct Sent {
    std::string name;
    ContentArray content;
    float time;
  };
  struct Called {
    std::string function;
    ContentArray param;
  };
  std::vector<Sent> sent;
  std::vector<Called> level_calls;
  /// What "level_system" / "get_defeat_type" answers (null: not asked for a cause).
  Variant defeat_by_time;
  engine::GameObject* elements = nullptr;
  DockrunSaveSystem* save = nullptr;
  CollisionSystem* collisions = nullptr;

  explicit LevelPlay(const std::string& truck) : TruckCourse(truck, false) {
    auto* trucks = engine.world().CreateGameObject("truck_system")->AddComponent<TruckSystem>();
    trucks->OnLoaded();
    trucks->current_truck = TruckCourse::truck();
    auto* s = engine.world().CreateGameObject("DockrunSaveSystem");
    s->SetActive(false);
    save = s->AddComponent<DockrunSaveSystem>();
    save->archive_key = "Test1234";
    s->SetActive(true);
    collisions = engine.world().CreateGameObject("CollisionSystem")->AddComponent<CollisionSystem>();
    BuildElements();
    APISystem::instance->RegistAPI("level_system", [this](const std::string& function, const ContentArray& param) {
      level_calls.push_back({function, param});
      if (function == "get_current_elements") return Variant(static_cast<engine::Object*>(elements));
      if (function == "get_defeat_type") return defeat_by_time;
      return Variant();
    });
    for (const char* name : {"game_state", "game_finish", "game_win", "stop_truck_rig", "add_camera_fx",
                             "add_camera_fx_switch", "OpenDestinationShake", "PlayEffect", "home_panel_hide_time",
                             "game_ui_on_show_vic_panel", "game_ui_on_show_def_panel", "game_ui_trigger_red_vfx",
                             "OpenCrashShake", "OpenCashShake"}) {
      std::string n = name;
      MsgSystem::instance->RegistMsgAction(n, MsgAction::Of([this, n](const ContentArray& c) {
        sent.push_back({n, c, engine::Time::time()});
      }));
    }
  }

  /// The elements object: "arrow", "finish_vfx_bule", "finish_vfx_green" (particles), "fire_works".
  void BuildElements() {
    elements = engine.world().CreateGameObject("elements");
    auto* info = elements->AddComponent<CommonInfo>();
    for (const char* name : {"arrow", "finish_vfx_bule", "finish_vfx_green", "fire_works"}) {
      engine::GameObject* g = engine.world().CreateGameObject(name, elements->transform());
      if (std::string(name) == "finish_vfx_green") g->AddComponent<engine::ParticleSystem>()->play_on_awake = false;
      info->points.push_back({name, g->transform()});
    }
  }
  engine::GameObject* Element(const char* point) { return elements->GetComponent<CommonInfo>()->GetPoint(point)->game_object(); }

  /// A static box (full sizes in metres) at a world pose, on a layer.
  engine::GameObject* Box(const char* name, const engine::Vector3& position, const engine::Vector3& size, int layer,
                          const engine::Quaternion& rotation = engine::Quaternion::Identity(), bool trigger = false) {
    engine::GameObject* g = engine.world().CreateGameObject(name);
    g->SetLayer(layer);
    g->transform()->SetPositionAndRotation(position, rotation);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->is_trigger = trigger;
    return g;
  }

  /// The messages of that name sent so far.
  std::vector<Sent> Sent_(const std::string& name) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.name == name) out.push_back(s);
    return out;
  }
  /// The "level_system" calls of that function so far.
  std::vector<Called> Calls(const std::string& function) const {
    std::vector<Called> out;
    for (const Called& c : level_calls)
      if (c.function == function) out.push_back(c);
    return out;
  }
  engine::Rigidbody* Body(const char* part) { return TruckCourse::part(part)->GetComponent<engine::Rigidbody>(); }
};

}  // namespace test
