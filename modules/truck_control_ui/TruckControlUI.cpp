/*
 * Turns touches on a steering wheel and its gear buttons into motor, steering and brake calls for
 * the truck. OnLoaded must run first: it binds the widgets, settings and throttle curve and
 * connects pointer events and level messages to handlers. The handlers set flags and angles, which
 * FixedUpdate turns into the motor and steering values sent each physics step, while Update
 * returns a released wheel to the centre. A level's first control also starts the countdown and
 * play counters; reset and game-over messages clear the flags that hold this to once.
 */
#include "modules/truck_control_ui/TruckControlUI.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/json/NumberText.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Clock.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modules/truck_control_ui/LevelCountdown.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"
#include "presentation/UISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"


namespace {
// The play counters and reports live in the game's singletons; a scene without them (a test course)
// drives all the same.
DockrunSaveSystem* Save() { return DockrunSaveSystem::instance; }
DockrunReportSystem* Report() { return DockrunReportSystem::Instance; }

float AppTime() { return engine::Time::realtime_since_startup(); }

std::string ModuleName(const ModuleItem* m) { return "module '" + m->game_object()->name + "'"; }

float RequireDecimalSetting(const ModuleItemInfo& info, const ModuleItem* m, const char* setting) {
  const std::string text = info.GetString(setting);
  float value = 0;
  // A parsed infinity or NaN is refused too, since both settings go straight into the wheel's
  // arithmetic, where a NaN would spread from angle to angle.
  if (!engine::ParseFloat(text, value) || !std::isfinite(value))
    throw std::runtime_error(ModuleName(m) + ": setting '" + setting + "' is not a decimal number: \"" + text + "\"");
  return value;
}
}  // namespace

void TruckControlUI::OnLoaded(ModuleItem* module_item) {
  if (!module_item) throw std::invalid_argument("truck control UI: loaded without a module");
  const auto* info = dynamic_cast<const ModuleItemInfo*>(module_item->item_info.Get());
  if (!info) throw std::runtime_error(ModuleName(module_item) + " has no ModuleItemInfo");
  // The listeners hold this handle rather than a bare this, and look it up on every event, so a
  // click or drag that arrives after the UI is gone does nothing.
  engine::Handle<TruckControlUI> self(this);

  auto find = [&](const char* point_name) {
    engine::Transform* t = info->GetPoint(point_name);
    if (!t) throw std::runtime_error(ModuleName(module_item) + ": point '" + point_name + "' is missing");
    return t->game_object();
  };
  auto require = [&](auto* component, const char* point_name, const char* kind) {
    if (!component) throw std::runtime_error(ModuleName(module_item) + ": point '" + point_name + "' has no " + kind);
    return component;
  };

  btn_drive = require(find("btn_drive")->GetComponent<engine::Button>(), "btn_drive", "Button");
  // The button shows the gear in use, so a click on it leaves that gear. OnChangeToBack runs
  // OnStartControl, which sets is_first, so OnGear then skips its own first-action report;
  // OnChangeToDrive does not, and there OnGear may make it.
  btn_drive->on_click.AddListener([self] {
    if (TruckControlUI* ui = self.Get()) {
      ui->OnChangeToBack();
      ui->OnGear();
    }
  });
  btn_back = require(find("btn_back")->GetComponent<engine::Button>(), "btn_back", "Button");
  btn_back->on_click.AddListener([self] {
    if (TruckControlUI* ui = self.Get()) {
      ui->OnChangeToDrive();
      ui->OnGear();
    }
  });
  image_steering = require(find("image_steering")->GetComponent<engine::RectTransform>(), "image_steering",
                           "RectTransform");
  const engine::Vector3 centre = image_steering->transform()->position();
  center_pos = {centre.x, centre.y};

  rotate_limit_angle = RequireDecimalSetting(*info, module_item, "rotate_limit_angle");
  recover_speed = RequireDecimalSetting(*info, module_item, "recover_speed");

  const CommonInfo* common = game_object()->GetComponent<CommonInfo>();
  const engine::Curve* curve = common ? common->GetCurve("torque_accelerating_curve") : nullptr;
  if (!curve) throw std::runtime_error(ModuleName(module_item) + ": no curve 'torque_accelerating_curve' on its CommonInfo");
  torque_accelerating_curve = *curve;

  auto* trigger = require(find("steering_root")->GetComponent<engine::EventTrigger>(), "steering_root", "EventTrigger");
  using engine::EventTriggerType;
  using engine::PointerEventData;
  trigger->AddListener(EventTriggerType::PointerDown, [self](const PointerEventData&) {
    if (TruckControlUI* ui = self.Get()) ui->OnTouchBegin();
  });
  trigger->AddListener(EventTriggerType::PointerUp, [self](const PointerEventData&) {
    if (TruckControlUI* ui = self.Get()) ui->OnTouchFinish();
  });
  trigger->AddListener(EventTriggerType::BeginDrag, [self](const PointerEventData& e) {
    if (TruckControlUI* ui = self.Get()) ui->OnDragBegin(e.position);
  });
  trigger->AddListener(EventTriggerType::Drag, [self](const PointerEventData& e) {
    if (TruckControlUI* ui = self.Get()) ui->OnDrag(e.position);
  });
  trigger->AddListener(EventTriggerType::EndDrag, [self](const PointerEventData& e) {
    if (TruckControlUI* ui = self.Get()) ui->OnDragFinish(e.position);
  });

  if (!UISystem::instance) throw std::logic_error(ModuleName(module_item) + ": no UISystem to register with");
  UISystem::instance->RegistUI(this);

  if (!MsgSystem::instance) throw std::logic_error(ModuleName(module_item) + ": no MsgSystem to listen to");
  RegistReceiver(*MsgSystem::instance, GameUINames::game_ui_on_reset_game, this, &TruckControlUI::OnResetStage);
  RegistReceiver(*MsgSystem::instance, GameUINames::game_ui_on_revive_game, this, &TruckControlUI::OnResetStage);
  RegistReceiver(*MsgSystem::instance, TruckGameLogicNames::game_state, this, &TruckControlUI::IsGameOver);
  RegistReceiver(*MsgSystem::instance, LevelSystemNames::unpdate_truck_start, this, &TruckControlUI::UpdateTruckStart);
  RegistReceiver(*MsgSystem::instance, LevelSystemNames::unpdate_truck_finish, this, &TruckControlUI::UpdateTruckFinish);
}

// timer is the place on the ramp: it climbs while the throttle is held and falls at the same rate
// after. With steps of 0.02 s and a long enough curve, 50 steps of holding reach 1.0 and 50 steps
// of release return to 0.
void TruckControlUI::FixedUpdate() {
  const auto& keys = torque_accelerating_curve.keys();
  max_time = keys.empty() ? 0.0f : keys.back().time;
  timer += is_accelerated ? engine::Time::fixed_delta_time() : -engine::Time::fixed_delta_time();
  timer = std::clamp(timer, 0.0f, max_time);
  const float c = torque_accelerating_curve.Evaluate(timer);
  // Scaled to -1..1 by the lock: 135 degrees of 270 sends 0.5. A lock of 0 sends 0 instead of
  // dividing by it.
  const float steering = rotate_limit_angle != 0 ? real_steer_angle / rotate_limit_angle : 0.0f;
  // Reverse is the same ramp with its sign turned. As this goes out on each step, a zero sent from
  // a handler lasts only until the next one.
  Call(TruckControlNames::set_motor_steering, is_driving ? c : -c, steering);
}

// Springs the wheel back when no drag holds it, in steps of recover_speed times the frame time,
// beginning from real_steer_angle, the angle at which the wheel is drawn.
void TruckControlUI::Update() {
  if (is_steering || real_steer_angle == 0) return;
  steer_angle = real_steer_angle;
  const float d = recover_speed * engine::Time::delta_time();
  float angle;
  // The product is the angle squared minus d squared, negative just when the angle is smaller than
  // the step. At 720 degrees per second and 1/60 s, d is 12: from 30 the wheel goes to 18, while
  // from 5 the product is -119 and it lands on 0 rather than swinging past.
  if ((steer_angle - d) * (steer_angle + d) < 0)
    angle = 0;  // the centre is less than one step away
  else
    angle = steer_angle > 0 ? steer_angle - d : steer_angle + d;
  steer_angle = angle;
  real_steer_angle = std::clamp(steer_angle, -rotate_limit_angle, rotate_limit_angle);
  SetWheelRotation(real_steer_angle);
}

void TruckControlUI::OnTouchBegin() {
  if (Save()) Save()->operate_length_start = AppTime();
  Send(TruckControlUINames::PlayerLineDrive, true);
  OnStartControl();
  Call(TruckSystemNames::on_play_smoke);
  is_accelerated = true;
  // A finished level leaves the truck's bodies kinematic, and a kinematic body ignores forces, so
  // they are made dynamic before the brake comes off.
  SetTruckBodiesDynamic();
  Call(TruckControlNames::set_brake, false);
  Send(TruckControlUINames::truck_control_ui_on_touch_begin);
  Send(TruckControlUINames::truck_control_ui_on_start_control);
  Send(GameUINames::game_ui_on_hide_teaching_steering);
  Call(TruckControlNames::set_control, true);
  Send(AudioLogicNames::PlayEffect, Content({"StopIdlingSound"}));
  Send(AudioLogicNames::PlayEffect, Content({"DrivingSound", static_cast<engine::Object*>(TruckPoint("truck"))}));
}

void TruckControlUI::OnTouchFinish() {
  if (DockrunSaveSystem* s = Save()) {
    s->operate_num += 1;
    s->operate_length_end = AppTime();
  }
  Send(TruckControlUINames::PlayerLineDrive, false);
  // The end stamp has to be written before this line: a press from 12.0 to 14.5 is counted as 2.5
  // seconds.
  if (DockrunSaveSystem* s = Save()) CountOperation("steering", s->operate_length_end - s->operate_length_start);
  OnStartControl();
  is_accelerated = false;
  Call(TruckControlNames::set_brake, true);
  Call(TruckControlNames::set_control, false);
  Send(TruckControlUINames::truck_control_ui_on_touch_finish);
  if (Save()) Save()->SaveData();
  Send(AudioLogicNames::PlayEffect, Content({"StopDrivingSound"}));
  Send(AudioLogicNames::PlayEffect, Content({"IdlingSound", static_cast<engine::Object*>(TruckPoint("truck"))}));
}

void TruckControlUI::OnDragBegin(engine::Vector2 pointer) {
  OnStartControl();
  is_accelerated = true;
  // The centre is taken again at each drag, so a window resized since loading turns the wheel about
  // where it is drawn now.
  if (engine::RectTransform* wheel = image_steering.Get()) {
    const engine::Vector3 c = wheel->transform()->position();
    center_pos = {c.x, c.y};
  }
  // Both start at the pointer, so the first OnDrag measures only the movement since this point,
  // and grabbing the rim anywhere does not make the wheel jump.
  init_direction = last_direction = pointer - center_pos;
  is_steering = true;
  Send(TruckControlUINames::truck_control_ui_on_drag_begin, pointer);
  Send(TruckControlUINames::truck_control_ui_on_start_control);
  SetTrailsEmitting(false);
}

// Adds up the small angle between one event and the next instead of reading the pointer's absolute
// angle, which lets the wheel go beyond half a turn up to its lock.
void TruckControlUI::OnDrag(engine::Vector2 pointer) {
  Send(TruckControlUINames::truck_control_ui_on_drag);
  touching_direction = pointer - center_pos;
  const float a = SignedAngle(last_direction, touching_direction);
  // SignedAngle counts counter-clockwise as positive and the wheel clockwise, hence the minus.
  // From (0, 100) to (100, 0) the angle is -90, so the wheel gains 90.
  steer_angle -= a;
  real_steer_angle = std::clamp(steer_angle, -rotate_limit_angle, rotate_limit_angle);
  SetWheelRotation(real_steer_angle);
  last_direction = touching_direction;
  // With a lock of 270, a 30 degree move from 260 reaches 290 and is cut to 270; writing that back
  // lets a 10 degree return show at once as 260.
  steer_angle = real_steer_angle;  // the lock keeps no overshoot
}

// Leaves counting and set_control to OnTouchFinish, so a press that included a drag is counted
// once. Clearing is_steering lets Update take the wheel back.
void TruckControlUI::OnDragFinish(engine::Vector2 pointer) {
  is_accelerated = false;
  is_steering = false;
  Call(TruckControlNames::set_motor_steering, 0.0f, 0.0f);
  Call(TruckControlNames::set_brake, true);
  Send(TruckControlUINames::truck_control_ui_on_drag_finish, pointer);
  SetTrailsEmitting(true);
}

// The two flags are cleared by different events: is_start by OnResetStage, is_first by
// IsGameOver(true). A reset in mid-level therefore lets the next control count a new game and call
// StartLevelCountdown again, but makes no second ProgressStart report.
void TruckControlUI::OnStartControl() {
  if (!is_start) {
    if (DockrunSaveSystem* s = Save()) {
      s->LoginGameIncrease();
      s->games += 1;
      s->game_length_start = AppTime();
      s->SaveData();
    }
    StartLevelCountdown();
    if (UISystem::instance)
      if (UIItem* panel = UISystem::instance->GetUI(TruckControlUINames::game_panel)) panel->ShowItem();
  }
  if (!is_first) {
    if (Report()) Report()->ProgressStart();
    is_first = true;
    Send(AudioLogicNames::PlayEffect, Content({"StartingSound"}));
    Send(TruckControlUINames::OnFirstClick);
  }
  is_start = true;
}

// Besides changing gear this ends the press as a release does, with throttle off, brake on,
// control off and the touch-finish message, so reversing takes a new press on the wheel.
void TruckControlUI::OnChangeToBack() {
  CountGearOperation();
  if (engine::Button* b = btn_drive.Get()) b->game_object()->SetActive(false);
  if (engine::Button* b = btn_back.Get()) b->game_object()->SetActive(true);
  OnStartControl();
  Send(TruckControlUINames::truck_control_ui_on_start_control);
  is_driving = false;
  Call(TruckGameLogicNames::set_is_move_truck);
  Call(TruckControlNames::set_drive, false);
  Send(GameUINames::game_ui_on_hide_teaching_gears);
  is_accelerated = false;
  Call(TruckControlNames::set_brake, true);
  Call(TruckControlNames::set_control, false);
  Send(TruckControlUINames::truck_control_ui_on_touch_finish);
  is_steering = false;
  Send(AudioLogicNames::PlayEffect, Content({"BackupSound", static_cast<engine::Object*>(TruckPoint("truck"))}));
}

// Serves both the reverse button and OnResetStage. It does not call OnStartControl, because on a
// reset that would mark the level as started again at once.
void TruckControlUI::OnChangeToDrive() {
  // A change made while the level is over, as a reset can be, stays out of the gear count.
  if (!is_game_over) CountGearOperation();
  if (engine::Button* b = btn_drive.Get()) b->game_object()->SetActive(true);
  if (engine::Button* b = btn_back.Get()) b->game_object()->SetActive(false);
  Call(TruckControlNames::set_motor_steering, 0.0f, 0.0f);
  is_driving = true;
  Call(TruckControlNames::set_drive, true);
  is_accelerated = false;
  Call(TruckControlNames::set_brake, true);
  Call(TruckControlNames::set_control, false);
  Send(TruckControlUINames::truck_control_ui_on_touch_finish);
  Send(AudioLogicNames::PlayEffect, Content({"StopBackupSound"}));
}

void TruckControlUI::OnGear() {
  if (!is_first) {
    if (Report()) Report()->ProgressStart();
    is_first = true;
    Send(TruckControlUINames::OnFirstClick);
  }
  Send(VibrateLogicNames::OpenGearShake);
  Send(AudioLogicNames::PlayEffect, Content({"GearSound"}));
}

// Works the truck as OnTouchBegin does but without its messages, sounds, counters or
// OnStartControl, so the level still counts as not started.
void TruckControlUI::UpdateTruckStart() {
  is_accelerated = true;
  SetTruckBodiesDynamic();
  Call(TruckControlNames::set_brake, false);
  Call(TruckControlNames::set_control, true);
}

void TruckControlUI::UpdateTruckFinish() {
  is_accelerated = false;
  Call(TruckControlNames::set_brake, true);
  Call(TruckControlNames::set_control, false);
  if (Save()) Save()->SaveData();
}

void TruckControlUI::OnResetStage() {
  is_accelerated = false;
  is_start = false;
  // Cuts the throttle at once, where a mere release would let it run back down the ramp.
  timer = 0;
  real_steer_angle = 0;
  OnChangeToDrive();
  // Drawn straight here because Update returns early at an angle of 0 and would leave the wheel as
  // it last stood.
  if (engine::RectTransform* wheel = image_steering.Get()) wheel->transform()->SetLocalRotation(engine::Quaternion());
}

void TruckControlUI::IsGameOver(bool over) {
  is_game_over = over;
  if (!is_game_over) return;
  is_first = false;
  if (engine::RectTransform* wheel = image_steering.Get()) wheel->transform()->SetLocalEulerAngles({0, 0, 0});
  timer = 0;
  real_steer_angle = 0;
  if (DockrunSaveSystem* s = Save()) {
    s->operate_num += 1;
    s->operate_length_end = AppTime();
    CountOperation("steering", s->operate_length_end - s->operate_length_start);
  }
}

float TruckControlUI::SignedAngle(engine::Vector2 a, engine::Vector2 b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y), lb = std::sqrt(b.x * b.x + b.y * b.y);
  if (la * lb < 1e-15f) return 0;
  // Rounding can put the cosine of parallel vectors just past 1, where acos gives NaN.
  const float cosine = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * engine::Mathf::Rad2Deg;
  // acos gives only the size; the cross product's sign gives the side. (1, 0) to (0, 1) has a
  // cross product of 1 and returns +90, the reverse order -90.
  return a.x * b.y - a.y * b.x >= 0 ? angle : -angle;
}

void TruckControlUI::SetWheelRotation(float degrees) {
  // The axis points along -z so that a positive angle turns the wheel clockwise on screen.
  if (engine::RectTransform* wheel = image_steering.Get())
    wheel->transform()->SetLocalRotation(engine::Quaternion::AngleAxis(degrees, {0, 0, -1}));
}

// The truck is asked for on each call and not kept, so a replaced truck is picked up at once.
// Callers must expect null.
engine::Transform* TruckControlUI::TruckPoint(const char* point_name) const {
  engine::GameObject* truck = Call(TruckSystemNames::get_current_truck);
  const CommonInfo* info = truck ? truck->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(point_name) : nullptr;
}

void TruckControlUI::SetTruckBodiesDynamic() {
  for (const char* point : {"truck", "trailer"})
    if (engine::Transform* t = TruckPoint(point))
      if (auto* body = t->game_object()->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
}

void TruckControlUI::SetTrailsEmitting(bool emitting) {
  for (const char* point : {"left_wheeltrail", "right_wheeltrail"})
    if (engine::Transform* t = TruckPoint(point))
      if (auto* trail = t->game_object()->GetComponent<engine::TrailRenderer>()) trail->emitting = emitting;
}

void TruckControlUI::CountOperation(const char* type, float length) {
  if (Save()) Save()->GameOperate(type, length);
  if (Report()) Report()->GameOperate();
}

void TruckControlUI::CountGearOperation() {
  if (DockrunSaveSystem* s = Save()) {
    s->operate_num += 1;
    s->gear_num += 1;
  }
  // A gear change is a single click, so its length is 0.
  CountOperation("gear", 0);
}

engine::ParentFieldsReflected TruckControlUI::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = UIItem::ReflectFields(v);
  DOCKRUN_FIELD(v, btn_drive);
  DOCKRUN_FIELD(v, btn_back);
  DOCKRUN_FIELD(v, steering_root);
  DOCKRUN_FIELD(v, image_steering);
  DOCKRUN_FIELD(v, is_driving);
  DOCKRUN_FIELD(v, is_start);
  DOCKRUN_FIELD(v, is_first);
  DOCKRUN_FIELD(v, is_game_over);
  DOCKRUN_FIELD(v, is_steering);
  DOCKRUN_FIELD(v, center_pos);
  DOCKRUN_FIELD(v, init_direction);
  DOCKRUN_FIELD(v, last_direction);
  DOCKRUN_FIELD(v, touching_direction);
  DOCKRUN_FIELD(v, steer_angle);
  DOCKRUN_FIELD(v, real_steer_angle);
  DOCKRUN_FIELD(v, rotate_limit_angle);
  DOCKRUN_FIELD(v, recover_speed);
  DOCKRUN_FIELD(v, timer);
  DOCKRUN_FIELD(v, max_time);
  DOCKRUN_FIELD(v, is_accelerated);
  DOCKRUN_FIELD(v, torque_accelerating_curve);
  return parents;
}
