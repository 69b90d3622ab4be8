#pragma once
#include <deque>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace engine {
class Button;
class Random;
}  // namespace engine
class TruckControlUI;

/// The autopilot's finger on the on-screen controls: pointer events pushed into the engine's input at
/// the widgets' places on screen, as a thumb makes them. It holds the wheel (press, then drag round
/// its centre to the angle wanted), lets go, and taps the gear button or any other button. Angles in
/// degrees, positive clockwise on screen (a right turn). It can be a person's thumb: late by a
/// reaction time and landing a thumb's width off (SetThumb).
class ControlFinger {
 public:
  /// Finger ids: the thumb on the wheel and the one that taps buttons.
  static constexpr int kWheelFinger = 0, kTapFinger = 1;
  /// How fast the thumb turns the wheel, degrees per second.
  static constexpr float kTurnSpeed = 1080;

  explicit ControlFinger(engine::Input& input);

  /// Makes every touch asked for happen delay_seconds later (a delay line between what the player
  /// reads and what its finger does), land off the aimed point by a normal spread of thumb_mm
  /// millimetres of a phone's screen each way, and hold the wheel's rim off by as much along it, drawn
  /// afresh for each new angle.
  /// noise, kept by the caller, draws the spread. A press that lands off the wheel is lifted and made
  /// again once the delay has shown the wheel not taking it.
  void SetThumb(double delay_seconds, float thumb_mm, engine::Random* noise);
  /// Makes the touches that have come due; called once a frame before any new one is asked for.
  void Advance();
  /// A touch asked for is still on its way, or was made this frame and the game has not seen it yet.
  /// Always false for a finger without delay.
  bool pending() const;
  /// The last tap landed off its button: nothing will come of it.
  bool last_tap_missed() const { return last_tap_missed_; }

  /// The driving controls of the game in play, or null when they are not loaded.
  static TruckControlUI* Controls();
  /// True when a press at the wheel's rim would reach the wheel (its panel shown, nothing over it).
  bool CanTouchWheel() const;
  /// The wheel's centre on screen, pixels.
  engine::Vector2 WheelCentre() const;
  /// Pixels from the wheel's centre to where the thumb holds it.
  float RingRadius() const;
  /// True when a press at the button's centre reaches it.
  static bool CanPress(const engine::Button* button);

  /// Keeps the thumb down on the wheel, turning it towards wheel_angle (within the lock) at the
  /// thumb's speed over frame_seconds. Presses first when the thumb is up.
  void Hold(float wheel_angle, float frame_seconds);
  /// Lifts the thumb off the wheel (brakes on, the wheel springs back).
  void Lift();
  /// A tap's press is asked for and its release not yet.
  bool tapping() const { return tap_down_; }

  /// Taps the button at its centre, over two calls a frame apart: the first pushes the press (when a
  /// press there reaches the button, else nothing) and returns false, the next pushes the release and
  /// returns true.
  bool Tap(const engine::Button* button);
  /// The gear button that shows now (drive shows in drive, reverse in reverse), or null.
  static const engine::Button* GearButton();

 private:
  // One touch asked for, made when it comes due.
  struct Touch {
    enum class Kind { Hold, Lift, Press, Release } kind;
    float angle = 0, frame_seconds = 0;
    // A tap: the button's centre when asked for, and the thumb's miss.
    engine::Vector2 at, offset;
    engine::Handle<engine::Button> button;
    double due = 0;
  };
  void Make(const Touch& touch);
  void MakeHold(float wheel_angle, float frame_seconds);
  void MakeLift();
  engine::Vector2 RingPoint(float angle) const;
  engine::Vector2 ThumbPoint(float angle) const;
  void Push(engine::PointerEvent::Type type, int finger, engine::Vector2 at);
  engine::Vector2 ThumbOffset();
  float ThumbPixels() const;

  engine::Input& input_;
  // The person's thumb: its delay, spread and noise; the touches on their way.
  double delay_ = 0;
  float thumb_mm_ = 0;
  engine::Random* noise_ = nullptr;
  std::deque<Touch> on_the_way_;
  double made_at_ = -1;
  // The thumb is asked to be on the wheel (down_ is whether it is); where the held angle is off by.
  bool held_ = false;
  float asked_angle_ = 0, hold_error_ = 0;
  engine::Vector2 press_offset_;
  bool press_missed_ = false;
  double pressed_at_ = 0;
  bool last_tap_missed_ = false;
  bool down_ = false;
  bool dragging_ = false;
  /// Where the thumb stands on the ring, degrees clockwise from the top.
  float finger_angle_ = 0;
  bool tap_down_ = false;
  engine::Vector2 tap_at_;
};
