#pragma once
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace engine {
class Button;
}  // namespace engine
class TruckControlUI;

/// The autopilot's finger on the on-screen controls: pointer events pushed into the engine's input at
/// the widgets' places on screen, as a thumb makes them. It holds the wheel (press, then drag round
/// its centre to the angle wanted), lets go, and taps the gear button or any other button. Angles in
/// degrees, positive clockwise on screen (a right turn).
class ControlFinger {
 public:
  /// Finger ids: the thumb on the wheel and the one that taps buttons.
  static constexpr int kWheelFinger = 0, kTapFinger = 1;
  /// How fast the thumb turns the wheel, degrees per second.
  static constexpr float kTurnSpeed = 1080;

  explicit ControlFinger(engine::Input& input);

  /// The driving controls of the game in play, or null when they are not loaded.
  static TruckControlUI* Controls();
  /// True when a press at the wheel's rim would reach the wheel (its panel shown, nothing over it).
  bool CanTouchWheel() const;
  /// True when a press at the button's centre reaches it.
  static bool CanPress(const engine::Button* button);

  /// Keeps the thumb down on the wheel, turning it towards wheel_angle (within the lock) at the
  /// thumb's speed over frame_seconds. Presses first when the thumb is up.
  void Hold(float wheel_angle, float frame_seconds);
  /// Lifts the thumb off the wheel (brakes on, the wheel springs back).
  void Lift();
  /// A tap's press is pushed and its release not yet.
  bool tapping() const { return tap_down_; }

  /// Taps the button at its centre, over two calls a frame apart: the first pushes the press (when a
  /// press there reaches the button, else nothing) and returns false, the next pushes the release and
  /// returns true.
  bool Tap(const engine::Button* button);
  /// The gear button that shows now (drive shows in drive, reverse in reverse), or null.
  static const engine::Button* GearButton();

 private:
  engine::Vector2 WheelCentre() const;
  float RingRadius() const;
  engine::Vector2 RingPoint(float angle) const;
  void Push(engine::PointerEvent::Type type, int finger, engine::Vector2 at);

  engine::Input& input_;
  bool down_ = false;
  bool dragging_ = false;
  /// Where the thumb stands on the ring, degrees clockwise from the top.
  float finger_angle_ = 0;
  bool tap_down_ = false;
  engine::Vector2 tap_at_;
};
