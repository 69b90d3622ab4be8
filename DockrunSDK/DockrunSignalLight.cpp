/*
 * Flips a red and a green lamp on a countdown and drives one car between two points by setting its
 * body's velocity. Start shows red and readies the car, but the countdown and the driving wait in
 * Update for the first-click message. The car's active state links the two halves: arrival
 * switches the object off, and the next red finds it off and sends it again.
 */
#include "DockrunSDK/DockrunSignalLight.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

void DockrunSignalLight::OnEnable() {
  if (MsgSystem::instance)
    RegistReceiver(*MsgSystem::instance, TruckControlUINames::OnFirstClick, this, &DockrunSignalLight::OnFirstClick);
}

void DockrunSignalLight::OnDisable() {
  if (MsgSystem::instance)
    RemoveReceiver(*MsgSystem::instance, TruckControlUINames::OnFirstClick, this, &DockrunSignalLight::OnFirstClick);
}

// Nothing here clears the flag, so further clicks change nothing.
void DockrunSignalLight::OnFirstClick() { is_game_start = true; }

void DockrunSignalLight::Start() {
  time_rote = timer;
  TurnRed();
  rb = ai_car ? ai_car->game_object()->GetComponent<engine::Rigidbody>() : nullptr;
}

void DockrunSignalLight::TurnRed() {
  is_green = false;
  if (red_light) red_light->game_object()->SetActive(true);
  if (green_light) green_light->game_object()->SetActive(false);
  if (time_text) time_text->color = {1, 0, 0, 1};
  // An active car is still under way or held after a hit, so it is not pulled back to the start.
  // It is placed before it is activated, so it does not appear at its old spot.
  if (ai_car && !ai_car->game_object()->active_self()) {
    is_run = true;
    ai_car->SetPositionAndRotation(start_pos ? start_pos->position() : ai_car->position(),
                                   start_pos ? start_pos->rotation() : ai_car->rotation());
    ai_car->game_object()->SetActive(true);
  }
}

void DockrunSignalLight::TurnGreen() {
  is_green = true;
  if (red_light) red_light->game_object()->SetActive(false);
  if (green_light) green_light->game_object()->SetActive(true);
  if (time_text) time_text->color = {0, 1, 0, 1};
}

void DockrunSignalLight::Update() {
  if (time_text) time_text->text = std::to_string(static_cast<int>(std::trunc(time_rote)));
  if (!is_game_start) return;
  time_rote -= engine::Time::delta_time();
  // Switching at 1 keeps 0 off the display: with timer 5 the text runs from 5 down to 1 and the
  // phase changes after about 4 seconds.
  if (time_rote <= 1) {
    if (is_green) TurnRed();
    else TurnGreen();
    time_rote = timer;
  }
  if (is_stop) {
    // The velocity set last carries a body on without friction: a hit car is held where it is.
    if (engine::Rigidbody* body = rb.Get(); body && !body->is_kinematic) {
      body->SetVelocity({});
      body->SetAngularVelocity({});
      body->SetKinematic(true);
    }
    // The countdown above still runs, so the lamps keep changing while the car is held.
    return;
  }
  if (!is_run || !ai_car || !end_pos) return;
  const engine::Vector3 to_end = end_pos->position() - ai_car->position();
  const float distance = to_end.Magnitude();
  const engine::Vector3 d = distance > 1e-5f ? to_end / distance : engine::Vector3();
  const float step = move_speed * engine::Time::delta_time();
  if (engine::Rigidbody* body = rb.Get()) body->SetVelocity({d.x * step, 0, d.z * step});
  if (d.x != 0 || d.z != 0) ai_car->SetRotation(engine::Quaternion::LookRotation({d.x, 0, d.z}));
  // The distance includes height while the drive is horizontal, so end_pos has to lie within 0.5
  // of the car's height for arrival to register.
  if (distance < 0.5f) {
    is_run = false;
    ai_car->game_object()->SetActive(false);
  }
}

engine::ParentFieldsReflected DockrunSignalLight::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, start_pos);
  DOCKRUN_FIELD(v, end_pos);
  DOCKRUN_FIELD(v, ai_car);
  DOCKRUN_FIELD(v, red_light);
  DOCKRUN_FIELD(v, green_light);
  DOCKRUN_FIELD(v, is_green);
  DOCKRUN_FIELD(v, timer);
  DOCKRUN_FIELD(v, time_rote);
  DOCKRUN_FIELD(v, time_text);
  DOCKRUN_FIELD(v, is_run);
  DOCKRUN_FIELD(v, move_speed);
  DOCKRUN_FIELD(v, is_stop);
  DOCKRUN_FIELD(v, is_game_start);
  return parents;
}
