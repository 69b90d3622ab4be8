#pragma once
#include "engine/core/Handle.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "presentation/UIItem.h"
#include "runtime/Variant.h"

namespace engine {
class Button;
class RectTransform;
class Transform;
}  // namespace engine
class ModuleItem;

/// The on-screen driving controls: one steering wheel that is also the throttle (pressing drives,
/// letting go brakes, turning steers, and it springs back to the centre by itself) and a gear button
/// for drive and reverse. Each physics step it sends the throttle ramp and the wheel angle to the
/// truck control system; it announces the player's actions as messages and starts the level's clock
/// and the play counters at the first touch. Angles in degrees, positive turns the wheel clockwise
/// on screen (a right turn).
class TruckControlUI : public UIItem {
 public:
  engine::Handle<engine::Button> btn_drive;
  engine::Handle<engine::Button> btn_back;
  /// Never set: the wheel's touch area is found by its point name.
  engine::Handle<engine::RectTransform> steering_root;
  engine::Handle<engine::RectTransform> image_steering;
  /// The gear as the controls see it: true drive, false reverse.
  bool is_driving = true;
  /// The level's play has started (the first control of this level was made).
  bool is_start = false;
  /// The first-action report of this play was made.
  bool is_first = false;
  bool is_game_over = false;
  /// A drag on the wheel is in progress (the wheel does not spring back).
  bool is_steering = false;
  /// The wheel's centre, screen pixels.
  engine::Vector2 center_pos;
  /// Finger positions relative to center_pos, pixels: at drag start, at the last drag event, now.
  engine::Vector2 init_direction, last_direction, touching_direction;
  /// The accumulated wheel angle, degrees.
  float steer_angle = 0;
  /// The wheel angle within the lock, degrees: the one shown and sent.
  float real_steer_angle = 0;
  /// The wheel's lock either way, degrees.
  float rotate_limit_angle = 270;
  /// Spring-back speed, degrees per second.
  float recover_speed = 720;
  /// Place on the throttle ramp, seconds.
  float timer = 0;
  /// Time of the ramp's last key, seconds.
  float max_time = 0;
  /// The throttle is pressed.
  bool is_accelerated = false;
  /// Motor input (0..1) by seconds of holding the throttle.
  engine::Curve torque_accelerating_curve;

  using UIItem::OnLoaded;
  /// Takes the buttons, the wheel and its touch area from the module's points, the lock and the
  /// spring-back from its settings ("rotate_limit_angle", "recover_speed"; a missing or non-numeric
  /// one raises naming it), the ramp from its CommonInfo, then registers with the UI service and
  /// listens to the level's messages.
  void OnLoaded(ModuleItem* module_item);

  /// Pointer down on the wheel: throttle on, brakes off, the truck controlled.
  void OnTouchBegin();
  /// Pointer up: throttle off, brakes on, control off; the press is counted.
  void OnTouchFinish();
  /// A drag on the wheel begins at pointer (screen pixels).
  void OnDragBegin(engine::Vector2 pointer);
  /// The finger moved to pointer (screen pixels): the wheel turns by the finger's angle about the
  /// centre, within the lock.
  void OnDrag(engine::Vector2 pointer);
  /// The drag ends at pointer (screen pixels): throttle off, brakes on, the wheel springs back.
  void OnDragFinish(engine::Vector2 pointer);
  /// The first control of a level starts the clock and the counters, once.
  void OnStartControl();
  /// The drive button's click: switch to reverse.
  void OnChangeToBack();
  /// The reverse button's click, and every reset: switch to drive.
  void OnChangeToDrive();
  /// After a gear switch by click: the first-action report, vibration and sound.
  void OnGear();
  /// The level build presses the throttle for one frame so the truck settles.
  void UpdateTruckStart();
  /// ... and releases it.
  void UpdateTruckFinish();
  /// A retry, a next level or a revive: not started, wheel centred, drive.
  void OnResetStage();
  /// "game_state": whether the level is over.
  void IsGameOver(bool over);

  /// The signed angle from a to b about the origin, degrees, positive counter-clockwise; 0 when
  /// either is (nearly) zero.
  static float SignedAngle(engine::Vector2 a, engine::Vector2 b);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void SetWheelRotation(float degrees);
  void SetTruckBodiesDynamic();
  void SetTrailsEmitting(bool emitting);
  engine::Transform* TruckPoint(const char* point_name) const;
  void CountOperation(const char* type, float length);
  void CountGearOperation();
};
