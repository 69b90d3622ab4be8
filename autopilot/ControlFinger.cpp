/*
 * Turns a wanted wheel angle or a button into pointer events, looking the controls up anew at each
 * call instead of caching them. Points on the wheel come from RingPoint, which joins the wheel's
 * centre, a radius taken from its touch area and an angle, mostly finger_angle_, the thumb's own
 * record of where it stands. Hold drags by the gap between the wanted angle and the wheel's real
 * one, so it has to be called repeatedly. Taps use a second finger id and their own state, so one
 * can overlap a held wheel.
 */
#include "autopilot/ControlFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "presentation/UISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/ModuleSystem.h"

namespace {
// The wheel's touch area, found as the controls find it: by its point name on the module.
engine::RectTransform* TouchArea(TruckControlUI* ui) {
  // Any missing link in this chain gives null, which RingRadius answers with a fixed radius and
  // CanTouchWheel with false.
  auto* module = ui ? ui->game_object()->GetComponent<ModuleItem>() : nullptr;
  const auto* info = module ? dynamic_cast<const ModuleItemInfo*>(module->item_info.Get()) : nullptr;
  engine::Transform* t = info ? info->GetPoint("steering_root") : nullptr;
  return t ? t->game_object()->GetComponent<engine::RectTransform>() : nullptr;
}

// The graphic hit may sit deeper in the target's hierarchy, so the test asks for descent and not
// identity. A hit on something outside the target gives false.
bool Reaches(engine::Vector2 at, const engine::GameObject* target) {
  if (!target || !target->active_in_hierarchy()) return false;
  engine::Graphic* hit = engine::RaycastUi(at);
  return hit && hit->transform()->IsChildOf(target->transform());
}
}  // namespace

ControlFinger::ControlFinger(engine::Input& input) : input_(input) {}

TruckControlUI* ControlFinger::Controls() {
  if (!UISystem::instance) return nullptr;
  return dynamic_cast<TruckControlUI*>(UISystem::instance->GetUI(TruckControlUINames::truck_control_ui));
}

engine::Vector2 ControlFinger::WheelCentre() const {
  TruckControlUI* ui = Controls();
  if (ui && ui->image_steering) {
    const engine::Vector3 c = ui->image_steering->transform()->position();
    return {c.x, c.y};
  }
  return ui ? ui->center_pos : engine::Vector2{};
}

float ControlFinger::RingRadius() const {
  engine::RectTransform* area = TouchArea(Controls());
  if (!area) return 60;
  engine::Vector2 corners[4];
  area->GetWorldCorners(corners);
  const float width = std::fabs(corners[2].x - corners[0].x), height = std::fabs(corners[2].y - corners[0].y);
  // A share of the shorter side keeps the ring within an area centred on the wheel: 200 by 240
  // gives 60, while the nearest edge is 100 away.
  return 0.3f * std::min(width, height);
}

engine::Vector2 ControlFinger::RingPoint(float angle) const {
  const engine::Vector2 c = WheelCentre();
  const float r = RingRadius(), a = angle * engine::Mathf::Deg2Rad;
  // Sine on x and cosine on y put 0 degrees at the top and 90 at the right.
  return {c.x + r * std::sin(a), c.y + r * std::cos(a)};
}

void ControlFinger::Push(engine::PointerEvent::Type type, int finger, engine::Vector2 at) {
  input_.Push({type, finger, at});
}

bool ControlFinger::CanTouchWheel() const {
  engine::RectTransform* area = TouchArea(Controls());
  return area && Reaches(RingPoint(finger_angle_), area->game_object());
}

bool ControlFinger::CanPress(const engine::Button* button) {
  if (!button) return false;
  auto* rect = button->game_object()->GetComponent<engine::RectTransform>();
  return rect && Reaches(rect->WorldCenter(), button->game_object());
}

void ControlFinger::Hold(float wheel_angle, float frame_seconds) {
  TruckControlUI* ui = Controls();
  if (!ui) return;
  const float lock = ui->rotate_limit_angle;
  const float target = std::clamp(wheel_angle, -lock, lock);
  using T = engine::PointerEvent::Type;
  if (!down_) {
    // The thumb lands on the rim where the wheel's mark stands now, then slides a little along it so
    // the wheel takes the drag (the drag's start turns nothing).
    finger_angle_ = ui->real_steer_angle;
    Push(T::Down, kWheelFinger, RingPoint(finger_angle_));
    const float nudge = target >= ui->real_steer_angle ? 12.0f : -12.0f;
    finger_angle_ += nudge;
    Push(T::Move, kWheelFinger, RingPoint(finger_angle_));
    down_ = true;
    dragging_ = true;
    // Turning waits for the next call, since this one has already spent its move on starting the
    // drag.
    return;
  }
  // The wheel turns by the thumb's turn about its centre: turn by what is still missing.
  const float missing = target - ui->real_steer_angle;
  // At 60 frames a second the limit is 1080 / 60 = 18 degrees a call. frame_seconds must not be
  // negative, or the clamp's bounds would cross.
  float turn = std::clamp(missing, -kTurnSpeed * frame_seconds, kTurnSpeed * frame_seconds);
  // Several short moves for a long turn: the wheel reads the smaller angle between two moves.
  while (std::fabs(turn) > 0.01f) {
    // A turn of 100 goes out as moves of 45, 45 and 10.
    const float step = std::clamp(turn, -45.0f, 45.0f);
    finger_angle_ += step;
    turn -= step;
    Push(T::Move, kWheelFinger, RingPoint(finger_angle_));
  }
}

void ControlFinger::Lift() {
  if (!down_) return;
  Push(engine::PointerEvent::Type::Up, kWheelFinger, RingPoint(finger_angle_));
  down_ = false;
  dragging_ = false;
}

const engine::Button* ControlFinger::GearButton() {
  TruckControlUI* ui = Controls();
  if (!ui) return nullptr;
  // Drive is looked at first, so it wins if both buttons show.
  for (const engine::Button* b : {ui->btn_drive.Get(), ui->btn_back.Get()})
    if (b && b->game_object()->active_in_hierarchy()) return b;
  return nullptr;
}

bool ControlFinger::Tap(const engine::Button* button) {
  // The release goes to the remembered point without a look at the button, so a press gets its
  // release even if the button has since moved, hidden or become null.
  if (tap_down_) {
    Push(engine::PointerEvent::Type::Up, kTapFinger, tap_at_);
    tap_down_ = false;
    return true;
  }
  if (!CanPress(button)) return false;
  tap_at_ = button->game_object()->GetComponent<engine::RectTransform>()->WorldCenter();
  Push(engine::PointerEvent::Type::Down, kTapFinger, tap_at_);
  tap_down_ = true;
  return false;
}
