#include "modules/truck_control_ui/TruckControlKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/core/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_control_ui/TruckControlUINames.h"


engine::Vector2 TruckControlKeys::PointerAt(float wheel_angle) const {
  TruckControlUI* u = ui.Get();
  engine::Vector2 centre = u ? u->center_pos : engine::Vector2{};
  if (u && u->image_steering) {
    const engine::Vector3 c = u->image_steering->transform()->position();
    centre = {c.x, c.y};
  }
  const float r = wheel_angle * engine::Mathf::Deg2Rad;
  return {centre.x + finger_radius * std::sin(r), centre.y + finger_radius * std::cos(r)};
}

void TruckControlKeys::Update() {
  TruckControlUI* u = ui.Get();
  const engine::Input* input = engine::Input::Current();
  if (!u || !input) return;

  if (input->GetButtonDown(TruckControlUINames::gear_button)) {
    engine::Button* shown = u->btn_drive && u->btn_drive->game_object()->active_self() ? u->btn_drive.Get()
                                                                                        : u->btn_back.Get();
    if (shown) shown->Press();
  }

  const float turn = std::clamp(input->GetAxis(TruckControlUINames::steering_axis), -1.0f, 1.0f);
  const bool turning = turn != 0;
  if (!input->GetButton(TruckControlUINames::drive_button) && !turning) {
    Lift();
    return;
  }
  if (!finger_down_) {
    finger_down_ = true;
    u->OnTouchBegin();
  }
  if (!dragging_) {
    if (!turning) return;  // held still: a press without a drag, the wheel springs back meanwhile
    // The finger takes the wheel where it stands now.
    finger_angle_ = u->real_steer_angle;
    dragging_ = true;
    u->OnDragBegin(PointerAt(finger_angle_));
  }
  const float target = turn * u->rotate_limit_angle;
  const float next = engine::Mathf::MoveTowards(finger_angle_, target, turn_speed * engine::Time::delta_time());
  // At most 90 degrees between two drag events, as a quick finger gives several moves a frame: the
  // drag reads the turn between two events as the smaller angle, up to 180.
  while (finger_angle_ != next) {
    finger_angle_ += std::clamp(next - finger_angle_, -90.0f, 90.0f);
    u->OnDrag(PointerAt(finger_angle_));
  }
}

void TruckControlKeys::Lift() {
  if (!finger_down_) return;
  TruckControlUI* u = ui.Get();
  // In the order a finger leaving the screen gives: up, then the drag's end.
  finger_down_ = false;
  if (u) u->OnTouchFinish();
  if (dragging_ && u) u->OnDragFinish(PointerAt(finger_angle_));
  dragging_ = false;
}

engine::ParentFieldsReflected TruckControlKeys::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, ui);
  DOCKRUN_FIELD(v, turn_speed);
  DOCKRUN_FIELD(v, finger_radius);
  return parents;
}
