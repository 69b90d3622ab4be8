/*
 * Picks the active camera from the list of enabled ones and turns its object's pose and its lens
 * fields into matrices. A world point passes through the view matrix, the projection, the 0..1
 * viewport range and last the pixel size.
 */
#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : ComponentList<Camera>::All())
    if (!best || c->depth > best->depth) best = c;
  return best;
}

Matrix4x4 Camera::world_to_camera_matrix() const {
  // Scale is fixed at one, so view-space distances stay in metres on a scaled object.
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::One()).Inverse();
}

float Camera::VerticalFieldOfView(float field_of_view, float aspect) {
  if (aspect >= kReferenceAspect || aspect <= 0) return field_of_view;
  const float half = field_of_view * 0.5f * Mathf::Deg2Rad;
  // At 60 degrees and aspect 0.45, tan 30° = 0.577 times 0.5625 / 0.45 gives 0.722, so about 71.6
  // degrees.
  return 2 * std::atan(std::tan(half) * kReferenceAspect / aspect) * Mathf::Rad2Deg;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  return Matrix4x4::Perspective(VerticalFieldOfView(field_of_view, aspect), aspect, near_clip_plane, far_clip_plane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
  const Vector3 view = world_to_camera_matrix().MultiplyPoint3x4(world);
  const Vector3 ndc = ProjectionMatrix(aspect).MultiplyPoint(view);
  // z is taken before the projection and is negative behind the camera.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, float width, float height) const {
  const Vector3 vp = WorldToViewportPoint(world, width / height);
  return {vp.x * width, vp.y * height, vp.z};
}

ParentFieldsReflected Camera::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, field_of_view);
  DOCKRUN_FIELD(v, near_clip_plane);
  DOCKRUN_FIELD(v, far_clip_plane);
  DOCKRUN_FIELD(v, background_color);
  DOCKRUN_FIELD(v, depth);
  return parents;
}

}  // namespace engine
