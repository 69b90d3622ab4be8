#include "autopilot/ControlFinger.h"

#include <algorithm>
#include <cmath>

#include "autopilot/PlayerSkill.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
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

bool Reaches(engine::Vector2 at, const engine::GameObject* target) {
  if (!target || !target->active_in_hierarchy()) return false;
  engine::Graphic* hit = engine::RaycastUi(at);
  return hit && hit->transform()->IsChildOf(target->transform());
}

double Now() {
  const engine::Clock* clock = engine::Clock::Current();
  return clock ? clock->unscaled_time() : 0;
}
// Touches come due on the stepped clock's frames; a little slack keeps a delay of whole frames whole.
constexpr double kSlack = 1e-4;

// A standard normal draw (Box-Muller).
float Normal(engine::Random& noise) {
  const float u = std::max(noise.Value(), 1e-7f), v = noise.Value();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265f * v);
}
}  // namespace

ControlFinger::ControlFinger(engine::Input& input) : input_(input) {}

void ControlFinger::SetThumb(double delay_seconds, float thumb_mm, engine::Random* noise) {
  delay_ = delay_seconds;
  thumb_mm_ = noise ? thumb_mm : 0;
  noise_ = noise;
}

float ControlFinger::ThumbPixels() const {
  // The screen the UI is laid out on now (a window may be resized), at a phone's density.
  return thumb_mm_ * PlayerSkill::PixelsPerMillimetre(engine::Screen::width());
}

engine::Vector2 ControlFinger::ThumbOffset() {
  if (thumb_mm_ <= 0) return {};
  const float spread = ThumbPixels(), x = Normal(*noise_) * spread;
  return {x, Normal(*noise_) * spread};
}

void ControlFinger::Advance() {
  while (!on_the_way_.empty() && on_the_way_.front().due <= Now() + kSlack) {
    const Touch touch = on_the_way_.front();
    on_the_way_.pop_front();
    made_at_ = Now();
    Make(touch);
  }
}

bool ControlFinger::pending() const { return delay_ > 0 && (!on_the_way_.empty() || made_at_ == Now()); }

void ControlFinger::Make(const Touch& touch) {
  using T = engine::PointerEvent::Type;
  switch (touch.kind) {
    case Touch::Kind::Hold:
      MakeHold(touch.angle, touch.frame_seconds);
      return;
    case Touch::Kind::Lift:
      MakeLift();
      return;
    case Touch::Kind::Press: {
      // The thumb goes for the button where it stands when the thumb gets there (a panel may have
      // slid on meanwhile), off by its spread; a button gone is pressed where it was.
      const engine::Button* b = touch.button.Get();
      const auto* rect = b ? b->game_object()->GetComponent<engine::RectTransform>() : nullptr;
      tap_at_ = touch.at;
      if (rect) {
        tap_at_ = rect->WorldCenter();
        if (thumb_mm_ > 0) tap_at_ = {tap_at_.x + touch.offset.x, tap_at_.y + touch.offset.y};
      }
      last_tap_missed_ = thumb_mm_ > 0 && !(b && Reaches(tap_at_, b->game_object()));
      if (last_tap_missed_) {
        const engine::Graphic* hit = engine::RaycastUi(tap_at_);
        engine::Log::Info("autopilot: a tap meant for '" + (b ? b->game_object()->Path() : std::string("a button gone")) +
                          "' landed on " + (hit ? "'" + hit->game_object()->Path() + "'" : std::string("nothing")));
      }
      Push(T::Down, kTapFinger, tap_at_);
      return;
    }
    case Touch::Kind::Release:
      Push(T::Up, kTapFinger, tap_at_);
      return;
  }
}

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

engine::Vector2 ControlFinger::ThumbPoint(float angle) const {
  const engine::Vector2 p = RingPoint(angle);
  // A thumb that landed off the point it aimed at stays as far off while it turns.
  if (thumb_mm_ <= 0) return p;
  return {p.x + press_offset_.x, p.y + press_offset_.y};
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
  if (delay_ <= 0) {
    MakeHold(wheel_angle, frame_seconds);
    return;
  }
  held_ = true;
  on_the_way_.push_back({Touch::Kind::Hold, wheel_angle, frame_seconds, {}, {}, {}, Now() + delay_});
}

void ControlFinger::MakeHold(float wheel_angle, float frame_seconds) {
  TruckControlUI* ui = Controls();
  if (!ui) return;
  const float lock = ui->rotate_limit_angle;
  float target = std::clamp(wheel_angle, -lock, lock);
  using T = engine::PointerEvent::Type;
  if (thumb_mm_ > 0) {
    // The wheel never took a press that landed off it: once the player has seen that, it presses again.
    if (down_ && press_missed_ && Now() - pressed_at_ >= std::max(delay_, 1 / 60.0) - kSlack) {
      MakeLift();
      return;
    }
    // The thumb holds the rim a thumb's spread off the angle meant, a fresh error for each new angle.
    if (!down_ || wheel_angle != asked_angle_)
      hold_error_ = std::atan(Normal(*noise_) * ThumbPixels() / RingRadius()) * engine::Mathf::Rad2Deg;
    asked_angle_ = wheel_angle;
    target = std::clamp(wheel_angle + hold_error_, -lock, lock);
  }
  if (!down_) {
    // The thumb lands on the rim where the wheel's mark stands now, then slides a little along it so
    // the wheel takes the drag (the drag's start turns nothing).
    finger_angle_ = ui->real_steer_angle;
    if (thumb_mm_ > 0) {
      press_offset_ = ThumbOffset();
      engine::RectTransform* area = TouchArea(ui);
      press_missed_ = !area || !Reaches(ThumbPoint(finger_angle_), area->game_object());
      pressed_at_ = Now();
    }
    Push(T::Down, kWheelFinger, ThumbPoint(finger_angle_));
    const float nudge = target >= ui->real_steer_angle ? 12.0f : -12.0f;
    finger_angle_ += nudge;
    Push(T::Move, kWheelFinger, ThumbPoint(finger_angle_));
    down_ = true;
    dragging_ = true;
    return;
  }
  // The wheel turns by the thumb's turn about its centre: turn by what is still missing.
  const float missing = target - ui->real_steer_angle;
  float turn = std::clamp(missing, -kTurnSpeed * frame_seconds, kTurnSpeed * frame_seconds);
  // Several short moves for a long turn: the wheel reads the smaller angle between two moves.
  while (std::fabs(turn) > 0.01f) {
    const float step = std::clamp(turn, -45.0f, 45.0f);
    finger_angle_ += step;
    turn -= step;
    Push(T::Move, kWheelFinger, ThumbPoint(finger_angle_));
  }
}

void ControlFinger::Lift() {
  if (delay_ <= 0) {
    MakeLift();
    return;
  }
  if (!held_) return;
  held_ = false;
  on_the_way_.push_back({Touch::Kind::Lift, 0, 0, {}, {}, {}, Now() + delay_});
}

void ControlFinger::MakeLift() {
  if (!down_) return;
  Push(engine::PointerEvent::Type::Up, kWheelFinger, ThumbPoint(finger_angle_));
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
  const auto ask = [&](const Touch& touch) {
    if (delay_ <= 0) Make(touch);
    else on_the_way_.push_back(touch);
  };
  if (tap_down_) {
    tap_down_ = false;
    ask({Touch::Kind::Release, 0, 0, {}, {}, {}, Now() + delay_});
    return true;
  }
  if (!CanPress(button)) return false;
  const engine::Vector2 centre = button->game_object()->GetComponent<engine::RectTransform>()->WorldCenter();
  tap_down_ = true;
  ask({Touch::Kind::Press, 0, 0, centre, ThumbOffset(), const_cast<engine::Button*>(button), Now() + delay_});
  return false;
}
