/*
 * Picks a camera on each update, derives a world point from its position and turns the object's
 * transform towards that point, doing nothing while no camera is found.
 */
#include "presentation/LookAtCamera.h"

#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

#include "presentation/CameraSystem.h"

engine::ParentFieldsReflected LookAtCamera::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_forward_z);
  DOCKRUN_FIELD(v, is_only_y);
  DOCKRUN_FIELD(v, is_use_camera_system);
  DOCKRUN_FIELD(v, look_at_point);
  return parents;
}

engine::Camera* LookAtCamera::FindCamera() const {
  if (!is_use_camera_system) return engine::Camera::main();
  return CameraSystem::instance ? CameraSystem::instance->current_camera.Get() : nullptr;
}

void LookAtCamera::Update() {
  engine::Camera* camera = FindCamera();
  if (!camera) return;
  const engine::Vector3 own = transform()->position();
  const engine::Vector3 eye = camera->transform()->position();
  // With the flag off the camera is mirrored through the object: own x 2 and eye x 5 give 2 + (2 -
  // 5) = -1.
  look_at_point = is_forward_z ? eye : own + (own - eye);
  // Levelling the point removes pitch; a camera straight above then leaves no direction, which the
  // check below catches.
  if (is_only_y) look_at_point.y = own.y;
  // Looking at one's own position has no direction; the rotation stays as it is.
  if ((look_at_point - own).SqrMagnitude() < 1e-12f) return;
  transform()->LookAt(look_at_point, engine::Vector3::Up());
}
