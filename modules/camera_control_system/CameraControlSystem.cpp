/*
 * Drives the truck camera from one component that the module adds to its own object and loads.
 * OnLoaded reads the settings, then exposes build and pause as named functions and ties the two
 * drag messages to damping switches. The build call looks up the truck's rig, its points and the
 * goal and keeps them in handles; Update works from those handles and does not look the truck up
 * again, so a new truck needs a new build. Framing starts paused and runs only after
 * set_pause(false).
 */
#include "modules/camera_control_system/CameraControlSystem.h"

#include <cmath>
#include <stdexcept>

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/json/NumberText.h"
#include "engine/math/Mathf.h"
#include "modules/camera_control_system/CameraControlSystemNames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

using Names = CameraControlSystemNames;

namespace {
// Passes null through, so a call that yields no object ends as a missing CommonInfo instead of a
// dereference.
CommonInfo* InfoOf(engine::GameObject* g) { return g ? g->GetComponent<CommonInfo>() : nullptr; }

// The level's goal. The level build copies the elements' "finish_point" onto the current stage's
// point of that name, so both name one transform; the camera takes it from the level's elements,
// which are there whether or not the stage has a point of that name.
engine::Transform* StageFinishPoint() {
  CommonInfo* elements = InfoOf(Call(LevelSystemNames::get_current_elements));
  return elements ? elements->GetPoint("finish_point") : nullptr;
}
}  // namespace

void CameraControlSystem::ReadSettings() {
  CommonInfo* info = game_object()->GetComponent<CommonInfo>();
  if (!info) throw std::runtime_error("camera_control_system: the module object has no CommonInfo with its settings");
  const struct {
    const char* name;
    float* field;
  } settings[] = {{"max_look_distance", &max_look_distance}, {"min_screen_y", &min_screen_y},
                  {"max_screen_y", &max_screen_y},           {"damping_x", &damping_x},
                  {"damping_y", &damping_y},                 {"damping_z", &damping_z},
                  {"damping_yaw", &damping_yaw}};
  for (const auto& s : settings) {
    const std::string text = info->GetString(s.name);
    float value = 0;
    // Infinities and NaN are refused as well, since they would spread into the look-at position
    // and the damping.
    if (!engine::ParseFloat(text, value) || !std::isfinite(value))
      throw std::runtime_error("camera_control_system: setting \"" + std::string(s.name) + "\" is \"" + text +
                               "\", not a number");
    *s.field = value;
  }
  const engine::Curve* curve = info->GetCurve("curve_screen_y");
  if (!curve) throw std::runtime_error("camera_control_system: the curve \"curve_screen_y\" is missing");
  curve_screen_y = *curve;
}

void CameraControlSystem::OnLoaded() {
  is_pause = true;
  // Runs before any registration, so a bad setting throws while no name or message yet leads to
  // this object.
  ReadSettings();
  api_functions.Add(Names::build_camera_control_system, [this] { BuildCameraControlSystem(); });
  api_functions.Add(Names::set_pause, [this](bool pause) { return is_pause = pause; });
  if (!APISystem::instance) throw std::logic_error("camera_control_system: no APISystem to register with");
  engine::Handle<CameraControlSystem> self(this);
  APISystem::instance->RegistAPI(Names::camera_control_system, [self](const std::string& f, const ContentArray& p) {
    CameraControlSystem* s = self.Get();
    return s ? s->OnCameraControlSystemAPI(f, p) : Variant();
  });
  if (MsgSystem::instance) {
    RegistReceiver(*MsgSystem::instance, TruckControlUINames::truck_control_ui_on_drag_begin, this,
                   &CameraControlSystem::OnStartMotoring);
    RegistReceiver(*MsgSystem::instance, TruckControlUINames::truck_control_ui_on_drag_finish, this,
                   &CameraControlSystem::OnStopMotoring);
  }
}

Variant CameraControlSystem::OnCameraControlSystemAPI(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

void CameraControlSystem::BuildCameraControlSystem() {
  // A missing truck or point assigns null below, which clears the binding to the former truck.
  CommonInfo* truck = InfoOf(Call(TruckSystemNames::get_current_truck));
  engine::Transform* rig = truck ? truck->GetPoint("camera_01") : nullptr;
  camera_truck = rig ? rig->game_object()->GetComponent<engine::VirtualCamera>() : nullptr;
  camera_truck_composer = rig ? rig->game_object()->GetComponent<engine::CameraAim>() : nullptr;
  camera_truck_transposer = rig ? rig->game_object()->GetComponent<engine::CameraFollow>() : nullptr;
  // Taken while the stage still has the truck's own values; OnStopMotoring overwrites them and
  // OnStartMotoring restores them from here. Yaw travels in w.
  if (engine::CameraFollow* f = camera_truck_transposer.Get())
    camera_truck_default_transposer = {f->x_damping, f->y_damping, f->z_damping, f->yaw_damping};
  follow_to = truck ? truck->GetPoint("follow_to") : nullptr;
  follow_to_follow = truck ? truck->GetPoint("follow_to_follow") : nullptr;
  look_at = truck ? truck->GetPoint("look_at") : nullptr;
  car_point = truck ? truck->GetPoint("car_point") : nullptr;
  target_point = StageFinishPoint();
}

void CameraControlSystem::Update() {
  if (!is_pause) UpdateCamera();
}

void CameraControlSystem::UpdateCamera() {
  if (!camera_truck) return;  // no rig was found at the build
  // The anchor moves before the goal is checked, so the camera keeps following on a level without
  // a finish point.
  if (follow_to && follow_to_follow) follow_to->SetPosition(follow_to_follow->position());
  if (!target_point || !car_point || !look_at) return;
  const engine::Vector3 target = target_point->position(), car = car_point->position();
  // Half the gap is the distance from the midpoint to either end, so the test below asks whether
  // the midpoint lies within max_look_distance of the goal.
  const float h = engine::Vector3::Distance(target, car) / 2;
  float screen_y = max_screen_y;
  if (h < max_look_distance) {
    // Near case, with the header's defaults: truck and goal 10 apart give h = 5, the camera looks
    // at the midpoint and the curve is read at 5 / 11, about 0.45. If it returns 0.5, screen_y =
    // 0.5 + (0.3 - 0.5) * 0.5 = 0.4.
    look_at->SetPosition((target + car) * 0.5f);
    const float k = engine::Mathf::Clamp01(curve_screen_y.Evaluate(h / max_look_distance));
    screen_y = min_screen_y + (max_screen_y - min_screen_y) * k;
  } else {
    // Far case: the look-at point stops max_look_distance from the goal toward the truck, and
    // screen_y stays at max_screen_y. With the default of 11 and a gap of 30 it sits 11 from the
    // goal, not 15. At a gap of exactly 22 both cases give the same point, so it does not jump on
    // crossing over.
    const engine::Vector3 to_car = car - target;
    const float d = to_car.Magnitude();
    const engine::Vector3 u = d > 1e-5f ? to_car / d : engine::Vector3();
    look_at->SetPosition(target + u * max_look_distance);
  }
  if (engine::CameraAim* aim = camera_truck_composer.Get()) aim->screen_y = screen_y;
}

void CameraControlSystem::OnStartMotoring() {
  const engine::Vector4& d = camera_truck_default_transposer;
  if (engine::CameraFollow* f = camera_truck_transposer.Get()) f->SetDamping(d.x, d.y, d.z, d.w);
}

void CameraControlSystem::OnStopMotoring() {
  if (engine::CameraFollow* f = camera_truck_transposer.Get()) f->SetDamping(damping_x, damping_y, damping_z, damping_yaw);
}

engine::ParentFieldsReflected CameraControlSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, camera_truck);
  DOCKRUN_FIELD(v, camera_truck_composer);
  DOCKRUN_FIELD(v, camera_truck_transposer);
  DOCKRUN_FIELD(v, follow_to);
  DOCKRUN_FIELD(v, follow_to_follow);
  DOCKRUN_FIELD(v, look_at);
  DOCKRUN_FIELD(v, car_point);
  DOCKRUN_FIELD(v, target_point);
  DOCKRUN_FIELD(v, max_look_distance);
  DOCKRUN_FIELD(v, min_screen_y);
  DOCKRUN_FIELD(v, max_screen_y);
  DOCKRUN_FIELD(v, curve_screen_y);
  DOCKRUN_FIELD(v, damping_x);
  DOCKRUN_FIELD(v, damping_y);
  DOCKRUN_FIELD(v, damping_z);
  DOCKRUN_FIELD(v, damping_yaw);
  DOCKRUN_FIELD(v, is_pause);
  return parents;
}

// The component must be attached first, because its OnLoaded reads the settings through
// game_object().
void CameraControlSystemModule::OnLoaded() { game_object()->AddComponent<CameraControlSystem>()->OnLoaded(); }
