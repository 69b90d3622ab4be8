#include "engine/camera/CameraAim.h"

#include <cmath>

#include "engine/camera/CameraState.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"

namespace engine {

Quaternion CameraAim::Evaluate(const Vector3& position, const Vector3& target, float fov, float aspect, float dt) {
  const Vector3 dir = target - position;
  if (dir.SqrMagnitude() < 1e-8f) return Quaternion::Euler(pitch_, yaw_, 0);
  const Vector2 e = Quaternion::LookRotation(dir).EulerPitchYaw();
  float pitch = e.x > 180 ? e.x - 360 : e.x, yaw = e.y;
  if (!valid_ || dt < 0) {
    pitch_ = pitch;
    yaw_ = yaw;
    valid_ = true;
  } else {
    yaw_ += CameraDamp(Mathf::DeltaAngle(yaw_, yaw), horizontal_damping, dt);
    pitch_ += CameraDamp(pitch - pitch_, vertical_damping, dt);
  }
  const ScreenTurn& turn = ScreenTurnFor(fov, aspect);
  return Quaternion::Euler(0, yaw_, 0) * Quaternion::Euler(pitch_, 0, 0) * turn.yaw * turn.pitch;
}

const CameraAim::ScreenTurn& CameraAim::ScreenTurnFor(float fov, float aspect) {
  // The same view and screen point give the same turns: they are made again only when one changes.
  ScreenTurn& t = screen_turn_;
  if (t.valid && t.fov == fov && t.aspect == aspect && t.screen_x == screen_x && t.screen_y == screen_y) return t;
  // Turn away from the target by the angles at which the chosen screen point is seen, with the
  // field of view the screen is drawn at.
  const float tan_v = std::tan(Camera::VerticalFieldOfView(fov, aspect) * 0.5f * Mathf::Deg2Rad), tan_h = tan_v * aspect;
  const float off_yaw = std::atan((screen_x - 0.5f) * 2 * tan_h) * Mathf::Rad2Deg;
  const float off_pitch = std::atan((0.5f - screen_y) * 2 * tan_v) * Mathf::Rad2Deg;
  t = {true, fov, aspect, screen_x, screen_y, Quaternion::Euler(0, -off_yaw, 0), Quaternion::Euler(off_pitch, 0, 0)};
  return t;
}

ParentFieldsReflected CameraAim::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, screen_x);
  DOCKRUN_FIELD(v, screen_y);
  DOCKRUN_FIELD(v, horizontal_damping);
  DOCKRUN_FIELD(v, vertical_damping);
  return parents;
}

}  // namespace engine
