/*
 * Evaluates one candidate view by running its follow stage, then its aim stage, and storing the
 * result as its state. Enabling stamps the camera from a shared counter and lists it for the
 * brain.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"

namespace engine {

namespace {
uint64_t g_activation_counter = 0;
}

void VirtualCamera::OnEnable() {
  activation_stamp_ = ++g_activation_counter;
  ComponentList<VirtualCamera>::Add(this);
}

void VirtualCamera::ResetState() {
  if (auto* f = GetComponent<CameraFollow>()) f->ResetState();
  if (auto* a = GetComponent<CameraAim>()) a->ResetState();
}

void VirtualCamera::UpdateState(float dt, float aspect) {
  Transform* self = transform();
  // A stage that runs replaces the object's own pose, which is then not read.
  auto* f = game_object()->GetComponent(follow_stage_);
  // A missing or disabled stage, or a target that is gone, leaves the object's own position in
  // use.
  Transform* followed = f && f->enabled() ? follow.Get() : nullptr;
  const Vector3 pos = followed ? f->Evaluate(*followed, dt) : self->position();
  auto* a = game_object()->GetComponent(aim_stage_);
  Transform* looked_at = a && a->enabled() ? look_at.Get() : nullptr;
  // Aiming starts from the position just computed, so the follow stage has to run first.
  const Quaternion rot =
      looked_at ? a->Evaluate(pos, looked_at->position(), field_of_view, aspect, dt) : self->rotation();
  self->SetPositionAndRotation(pos, rot);
  state_ = {pos, rot, field_of_view};
  // The shake moves only what is shown, never this object, so damping does not swallow it.
  if (auto* l = GetComponent<ImpulseListener>(); l && l->enabled())
    state_.position += ImpulseManager::DisplacementAt(pos, Time::time()) * l->gain;
}

ParentFieldsReflected VirtualCamera::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, priority);
  DOCKRUN_FIELD(v, follow);
  DOCKRUN_FIELD(v, look_at);
  DOCKRUN_FIELD(v, field_of_view);
  return parents;
}

}  // namespace engine
