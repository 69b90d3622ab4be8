#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace engine {

/// The aim stage of a virtual camera: turns the camera so that the look-at target sits at a chosen
/// place on the screen. Screen positions are fractions of the screen, measured from the left (x) and
/// from the top (y), as camera rigs are authored; 0.5, 0.5 is the centre.
class CameraAim final : public Component {
 public:
  std::string_view TypeName() const override { return "CameraAim"; }

  float screen_x = 0.5f, screen_y = 0.5f;
  /// How long the aim takes to catch a moving target, seconds (0 is rigid).
  float horizontal_damping = 0.0f, vertical_damping = 0.0f;

  /// The camera rotation for this step, seen from position; delta_time < 0 snaps.
  Quaternion Evaluate(const Vector3& position, const Vector3& target, float vertical_fov_deg, float aspect,
                      float delta_time);
  void ResetState() { valid_ = false; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  // The turns from the target's direction to the chosen screen point, for one view and point.
  struct ScreenTurn {
    bool valid = false;
    float fov = 0, aspect = 0, screen_x = 0, screen_y = 0;
    Quaternion yaw, pitch;
  };
  const ScreenTurn& ScreenTurnFor(float fov, float aspect);

  bool valid_ = false;
  float yaw_ = 0, pitch_ = 0;  // damped direction towards the target, degrees
  ScreenTurn screen_turn_;
};

}  // namespace engine
