/*
 * Runs the camera rig from target to screen. A VirtualCamera computes its state each step:
 * CameraFollow gives the position, CameraAim the rotation seen from there, and an ImpulseListener
 * adds shake to the state alone. CameraBrain steps every enabled virtual camera, picks a winner,
 * blends between states when the winner changes and drives the real Camera. Both damped stages
 * share CameraDamp and the rule that a negative step means snap, with no earlier state used.
 */
#include <algorithm>
#include <cmath>

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraClasses.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/time/Clock.h"

namespace engine {

// ln(100): what remains after one damping time is 1 %.
constexpr float kLogResidual = 4.60517019f;

// Returns how much of the gap initial to close in this step, not what is left. With a gap of 10
// and damp_time 1, a step of 0.5 returns 9 and a second one, on the remaining 1, returns 0.9. One
// step of 1 gives the same 9.9, so the result does not depend on the frame rate.
float CameraDamp(float initial, float damp_time, float delta_time) {
  // Tested before the zero step, so a rigid axis follows its target even when no time passes. It
  // also keeps a zero damp_time out of the division.
  if (damp_time <= 1e-4f || delta_time < 0) return initial;
  if (delta_time == 0) return 0;
  return initial * (1.0f - std::exp(-kLogResidual * delta_time / damp_time));
}

// Rotation uses Slerp so that the view turns at an even rate over t.
CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
          Mathf::Lerp(a.field_of_view, b.field_of_view, t)};
}

// ---- follow ----

Vector3 CameraFollow::Evaluate(const Transform& target, float dt) {
  const Vector3 target_pos = target.position();
  const float target_yaw = binding_mode == Binding::WorldSpace ? 0.0f : target.euler_angles().y;
  // Without this snap the camera would glide in from whatever position was remembered last.
  if (!valid_ || dt < 0) {
    previous_target_ = target_pos;
    yaw_ = target_yaw;
    valid_ = true;
  } else {
    // Yaw goes first because the position damping below works in the new yaw frame.
    yaw_ += CameraDamp(Mathf::DeltaAngle(yaw_, target_yaw), yaw_damping, dt);
    const Quaternion frame = Quaternion::Euler(0, yaw_, 0);
    // The target's movement is damped in its own yaw frame, so "z" is always along the target.
    Vector3 local = Quaternion::Inverse(frame) * (target_pos - previous_target_);
    // With z_damping 1 and dt 0.5, a target 10 units ahead of its damped copy pulls that copy 9
    // units along z.
    local = {CameraDamp(local.x, x_damping, dt), CameraDamp(local.y, y_damping, dt),
             CameraDamp(local.z, z_damping, dt)};
    // previous_target_ holds the damped target position, not the real one of the last step, so any
    // gap left over carries into the next step.
    previous_target_ += frame * local;
  }
  return previous_target_ + Quaternion::Euler(0, yaw_, 0) * follow_offset;
}

ParentFieldsReflected CameraFollow::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, follow_offset);
  DOCKRUN_FIELD(v, binding_mode);
  DOCKRUN_FIELD(v, x_damping);
  DOCKRUN_FIELD(v, y_damping);
  DOCKRUN_FIELD(v, z_damping);
  DOCKRUN_FIELD(v, yaw_damping);
  return parents;
}

// ---- aim ----

Quaternion CameraAim::Evaluate(const Vector3& position, const Vector3& target, float fov, float aspect, float dt) {
  const Vector3 dir = target - position;
  // Within 1e-4 units there is no usable direction. The early return leaves the damped angles and
  // valid_ as they were.
  if (dir.SqrMagnitude() < 1e-8f) return Quaternion::Euler(pitch_, yaw_, 0);
  const Vector3 e = Quaternion::LookRotation(dir).EulerAngles();
  // Pitch is made signed because its difference below is a plain subtraction, while yaw relies on
  // DeltaAngle to wrap.
  float pitch = e.x > 180 ? e.x - 360 : e.x, yaw = e.y;
  if (!valid_ || dt < 0) {
    pitch_ = pitch;
    yaw_ = yaw;
    valid_ = true;
  } else {
    yaw_ += CameraDamp(Mathf::DeltaAngle(yaw_, yaw), horizontal_damping, dt);
    pitch_ += CameraDamp(pitch - pitch_, vertical_damping, dt);
  }
  // Turn away from the target by the angles at which the chosen screen point is seen.
  const float tan_v = std::tan(fov * 0.5f * Mathf::Deg2Rad), tan_h = tan_v * aspect;
  // The screen centre gives 0. For the vertical case, a fov of 60 and screen_y 0.25 give atan(0.5
  // * tan 30°), about 16.1 degrees.
  const float off_yaw = std::atan((screen_x - 0.5f) * 2 * tan_h) * Mathf::Rad2Deg;
  const float off_pitch = std::atan((0.5f - screen_y) * 2 * tan_v) * Mathf::Rad2Deg;
  // The offsets come last, so they turn the camera in its own aimed frame. They are not stored in
  // yaw_ or pitch_, so a changed screen position shows at once, undamped.
  return Quaternion::Euler(0, yaw_, 0) * Quaternion::Euler(pitch_, 0, 0) * Quaternion::Euler(0, -off_yaw, 0) *
         Quaternion::Euler(off_pitch, 0, 0);
}

ParentFieldsReflected CameraAim::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, screen_x);
  DOCKRUN_FIELD(v, screen_y);
  DOCKRUN_FIELD(v, horizontal_damping);
  DOCKRUN_FIELD(v, vertical_damping);
  return parents;
}

// ---- virtual camera ----

namespace {
// Shared by all virtual cameras and only ever raised, so a larger stamp means enabled later.
uint64_t g_activation_counter = 0;
}

// Enabling again takes a new stamp, which lets the camera win a tie against others of its
// priority.
void VirtualCamera::OnEnable() {
  activation_stamp_ = ++g_activation_counter;
  ComponentList<VirtualCamera>::Add(this);
}

// Clears the memory of both damped stages, so the next UpdateState snaps to the targets.
void VirtualCamera::ResetState() {
  if (auto* f = GetComponent<CameraFollow>()) f->ResetState();
  if (auto* a = GetComponent<CameraAim>()) a->ResetState();
}

void VirtualCamera::UpdateState(float dt, float aspect) {
  Transform* self = transform();
  Vector3 pos = self->position();
  Quaternion rot = self->rotation();
  auto* f = GetComponent<CameraFollow>();
  // Follow must run before aim, which needs the new position to find the direction to its target.
  // A stage that is absent, disabled or without a target leaves the object's own position or
  // rotation in place.
  if (f && f->enabled() && follow) pos = f->Evaluate(*follow, dt);
  auto* a = GetComponent<CameraAim>();
  if (a && a->enabled() && look_at) rot = a->Evaluate(pos, look_at->position(), field_of_view, aspect, dt);
  self->SetPositionAndRotation(pos, rot);
  state_ = {pos, rot, field_of_view};
  // The shake moves only what is shown, never this object, so damping does not swallow it.
  if (auto* l = GetComponent<ImpulseListener>(); l && l->enabled())
    state_.position += ImpulseManager::DisplacementAt(pos, Time::time()) * l->gain;
}

// Only authored settings are listed; the activation stamp and the computed state are left out.
ParentFieldsReflected VirtualCamera::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, priority);
  DOCKRUN_FIELD(v, follow);
  DOCKRUN_FIELD(v, look_at);
  DOCKRUN_FIELD(v, field_of_view);
  return parents;
}

// ---- brain ----

float CameraBrain::blend_progress() const {
  return blending_ && blend_duration_ > 0 ? Mathf::Clamp01(blend_elapsed_ / blend_duration_) : 1.0f;
}

void CameraBrain::LateUpdate() { ManualUpdate(Time::delta_time()); }

void CameraBrain::ManualUpdate(float dt) {
  Camera* cam = GetComponent<Camera>();
  const float aspect = cam ? cam->aspect : 9.0f / 16.0f;
  VirtualCamera* best = nullptr;
  // The stamp decides between equal priorities, so the result does not depend on the order of the
  // list.
  for (VirtualCamera* vc : VirtualCamera::All())
    if (!best || vc->priority > best->priority ||
        (vc->priority == best->priority && vc->activation_stamp() > best->activation_stamp()))
      best = vc;
  VirtualCamera* live = live_.Get();
  for (VirtualCamera* vc : VirtualCamera::All()) {
    // A camera that goes live with no blend, or for the first time, starts from rest.
    const bool fresh = vc == best && vc != live && (!live || default_blend == BlendStyle::Cut);
    // The -1 makes follow and aim snap. When a blend is to start, the incoming camera gets the
    // normal dt and keeps its damping.
    vc->UpdateState(fresh ? -1.0f : dt, aspect);
  }
  // With no virtual camera enabled the transform, the field of view and any blend under way stay
  // as they are.
  if (!best) return;
  if (best != live) {
    if (live && default_blend != BlendStyle::Cut && default_blend_time > 0) {
      blend_from_state_ = output_;  // whatever was shown, even mid-blend
      // The shown picture of an interrupted blend belongs to no single camera, so there is none to
      // keep reading and blend_from_state_ stays frozen.
      blend_from_ = blending_ ? nullptr : live;
      blending_ = true;
      blend_elapsed_ = 0;
      blend_duration_ = default_blend_time;
      blend_style_ = default_blend;
    } else {
      blending_ = false;
    }
    live_ = best;
  } else if (blending_) {
    // Not reached in the step that starts a blend, which therefore shows the starting view
    // unchanged.
    blend_elapsed_ += dt;
  }
  CameraState out = best->state();
  if (blending_) {
    if (blend_elapsed_ >= blend_duration_) {
      blending_ = false;
    } else {
      // The outgoing camera is still updated while enabled, so the blend leaves from a moving
      // view. Once it is disabled or gone, its last stored state is used.
      if (VirtualCamera* from = blend_from_.Get(); from && from->enabled()) blend_from_state_ = from->state();
      float t = blend_elapsed_ / blend_duration_;
      // Smoothstep: 0.5 s into a 2 s blend, t = 0.25 becomes 0.15625.
      if (blend_style_ == BlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
      out = CameraState::Lerp(blend_from_state_, out, t);
    }
  }
  // Kept as the start of the next blend, so a change of winner does not make the picture jump.
  output_ = out;
  transform()->SetPositionAndRotation(out.position, out.rotation);
  if (cam) cam->field_of_view = out.field_of_view;
}

ParentFieldsReflected CameraBrain::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, default_blend);
  DOCKRUN_FIELD(v, default_blend_time);
  return parents;
}

// ---- impulses ----

namespace {
// The static is built on first use, so an impulse can be added at any point of start-up.
std::vector<ImpulseManager::Event>& Events() {
  static std::vector<ImpulseManager::Event> events;
  return events;
}
// Rises over attack, holds 1 for sustain and falls over decay. With attack 0.2, t = 0.1 gives k =
// 0.5 and strength 0.5; with attack 0 the first branch is skipped and the shake starts at full
// strength.
float Envelope(const ImpulseManager::Event& e, float t) {
  if (t < 0) return 0;
  if (t < e.attack) {
    const float k = t / e.attack;
    return k * k * (3 - 2 * k);
  }
  t -= e.attack;
  if (t <= e.sustain) return 1;
  t -= e.sustain;
  if (t >= e.decay) return 0;
  const float k = t / e.decay;
  return 1 - k * k * (3 - 2 * k);
}
}  // namespace

void ImpulseManager::Add(const Event& e) { Events().push_back(e); }
void ImpulseManager::Clear() { Events().clear(); }
size_t ImpulseManager::active_count() { return Events().size(); }

Vector3 ImpulseManager::DisplacementAt(const Vector3& listener, float time) {
  auto& events = Events();
  // The list is shared by all listeners, so a query drops events for everyone; times passed in
  // should not run backwards.
  std::erase_if(events, [&](const Event& e) { return time >= e.end_time(); });
  Vector3 sum;
  for (const Event& e : events) {
    const float t = time - e.start_time;
    const float d = Vector3::Distance(listener, e.position);
    // Dissipation 0 makes a hard edge at the radius and avoids dividing by zero.
    const float falloff =
        d <= e.radius ? 1.0f : (e.dissipation > 0 ? Mathf::Clamp01(1 - (d - e.radius) / e.dissipation) : 0.0f);
    // Two incommensurate waves make a shake that does not look like a metronome.
    const float w = 2 * Mathf::PI * e.frequency * t;
    // At frequency 1 these waves run at 11 and 17 Hz.
    const float signal = 0.65f * std::sin(11.0f * w) + 0.35f * std::sin(17.0f * w + 1.3f);
    sum += e.velocity * (signal * Envelope(e, t) * falloff * e.amplitude);
  }
  return sum;
}

void ImpulseSource::GenerateImpulse() { GenerateImpulseAt(transform()->position(), default_velocity); }

// The event is a full copy, so the shake goes on even if this source is changed or destroyed.
void ImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
  ImpulseManager::Event e;
  e.start_time = Time::time();
  e.position = position;
  e.velocity = velocity;
  e.amplitude = amplitude_gain;
  e.frequency = frequency_gain;
  e.attack = std::max(attack_time, 0.0f);
  e.sustain = std::max(sustain_time, 0.0f);
  e.decay = std::max(decay_time, 0.0f);
  e.radius = impact_radius;
  e.dissipation = dissipation_distance;
  ImpulseManager::Add(e);
}

ParentFieldsReflected ImpulseSource::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, amplitude_gain);
  DOCKRUN_FIELD(v, frequency_gain);
  DOCKRUN_FIELD(v, attack_time);
  DOCKRUN_FIELD(v, sustain_time);
  DOCKRUN_FIELD(v, decay_time);
  DOCKRUN_FIELD(v, default_velocity);
  DOCKRUN_FIELD(v, impact_radius);
  DOCKRUN_FIELD(v, dissipation_distance);
  return parents;
}

ParentFieldsReflected ImpulseListener::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, gain);
  return parents;
}

void RegisterCameraClasses() {
  ClassRegistry::Register<VirtualCamera>("VirtualCamera");
  ClassRegistry::Register<CameraFollow>("CameraFollow");
  ClassRegistry::Register<CameraAim>("CameraAim");
  ClassRegistry::Register<CameraBrain>("CameraBrain");
  ClassRegistry::Register<ImpulseSource>("ImpulseSource");
  ClassRegistry::Register<ImpulseListener>("ImpulseListener");
}

}  // namespace engine
