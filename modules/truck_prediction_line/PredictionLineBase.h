#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {
class LineRenderer;
}

/// What both prediction lines share: the driving flags they hear ("PlayerLineDrive", "PlayerLineGear",
/// "PlayerLineSteering", "PlayerLineAngle", registered while enabled) and the visibility test: shown
/// while the wheel is pressed in this line's gear (head: drive, tail: reverse) and the level's finish
/// point lies less than 90 degrees from the line's direction.
class PredictionLineBase : public engine::Component {
 public:
  /// True for the line at the head (drive gear), false for the tail line (reverse).
  bool is_head = false;
  /// True while the player presses the steering wheel.
  bool is_drive = false;
  /// True while the forward gear is selected.
  bool is_gear = false;

  /// The visibility test (see the class comment); looks the finish point up the first time.
  void UpdateAngle();
  /// Whether the finish point lay on this line's side at the last test.
  bool is_angle() const { return is_angle_; }
  /// Whether the line is shown, as of the last test.
  bool is_enabled() const { return is_enabled_; }
  /// The finish point used by the test (null until found).
  engine::Transform* finish_point() const { return finish_point_.Get(); }

 protected:
  /// The line's renderer, hidden when the component is enabled; may be null.
  virtual engine::LineRenderer* Renderer() const = 0;
  /// Steering, degrees: the gear's maximum steer angle times the wheel's input.
  virtual void OnSteering(float degrees) = 0;
  /// The negated trailer joint angle, degrees.
  virtual void OnAngle(float degrees) { (void)degrees; }
  /// Runs before is_drive takes the new value.
  virtual void BeforeDrive() {}

  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The throttle held (true) or let go.
  void PlayerLineDrive(bool drive);
  void PlayerLineGear(bool gear);
  /// The wheels' steer angle, degrees.
  void PlayerLineSteering(float steer_angle);
  /// The trailer's hitch angle, degrees.
  void PlayerLineAngle(float hitch_angle);
  bool is_angle_ = false;
  bool is_enabled_ = false;
  engine::Handle<engine::Transform> finish_point_;
};
