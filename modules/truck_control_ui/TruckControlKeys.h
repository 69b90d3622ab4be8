#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"

class TruckControlUI;

/// The desktop's way onto the on-screen controls: the keys and a game controller (through the
/// named input "Steering" axis and the "Drive" and "Gear" buttons) act as one finger on the wheel
/// and a tap on the gear button, through the very handlers a touch reaches. The finger is on the
/// wheel while "Drive" is held or the wheel is being turned (a press, as a touch on the wheel is);
/// turning moves it round the rim towards "Steering" × the lock at turn_speed, as drag events, so
/// the angle goes through the drag's accumulation and lock; letting go of everything lifts it (the
/// wheel then springs back by itself). A "Gear" press clicks whichever gear button shows.
class TruckControlKeys : public engine::Component {
 public:
  engine::Handle<TruckControlUI> ui;
  /// How fast a held turn key moves the finger round the wheel, degrees per second.
  float turn_speed = 540;
  /// Distance of the finger from the wheel's centre, screen pixels.
  float finger_radius = 150;

  /// Whether the keys hold a finger on the wheel now, and whether it is dragging.
  bool finger_down() const { return finger_down_; }
  bool dragging() const { return dragging_; }
  /// The screen point (pixels) on the rim at a wheel angle (degrees, clockwise from the top).
  engine::Vector2 PointerAt(float wheel_angle) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  void Lift();
  bool finger_down_ = false, dragging_ = false;
  float finger_angle_ = 0;
};
