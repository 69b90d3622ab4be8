#pragma once
// A player's thumb at parking speed on a course's truck: the wheel held at a steering, the throttle
// eased to hold about 1 m/s, one "set_motor_steering" every physics step, after the control
// system's own step as the level's controls send it.
#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "modules/truck_control/TruckControlNames.h"
#include "runtime/WireCalls.h"
#include "tests/modules/TruckCourse.h"

namespace test {

class ParkingDriver : public engine::Component {
 public:
  /// The pace held, metres per second.
  static constexpr float kSpeed = 1.0f;

  /// The body whose speed is held (the tractor's).
  engine::Rigidbody* body = nullptr;
  /// Drive (true) or reverse; the gear itself is the caller's to set.
  bool forward = true;
  /// Throttle on (held to the pace) or off.
  bool driving = false;
  /// Steering input, -1..1.
  float steering = 0;

  /// Starts the course's truck as a level does (keyboard path off, the gear set, the parts under
  /// control, brakes on) and adds a driver that holds the wheel still with the throttle off.
  static ParkingDriver* Start(TruckCourse& course, bool drive) {
    Call(TruckControlNames::set_pause_control, true);
    Call(TruckControlNames::set_drive, drive);
    Call(TruckControlNames::set_control, true);
    Call(TruckControlNames::set_brake, true);
    auto* d = course.engine.world().CreateGameObject("parking_driver")->AddComponent<ParkingDriver>();
    d->body = course.tractor()->rigid_body.Get();
    d->forward = drive;
    return d;
  }
  /// Throttle on or off; the brakes follow, as they follow the finger on the wheel.
  void Drive(bool on) {
    driving = on;
    Call(TruckControlNames::set_brake, !on);
  }
  /// Changes gear as the gear button does, keeping the throttle as it is.
  void Gear(bool drive) {
    forward = drive;
    Call(TruckControlNames::set_drive, drive);
    Call(TruckControlNames::set_brake, !driving);
  }

 protected:
  void FixedUpdate() override {
    constexpr float kGain = 0.8f;     // throttle per metre per second short of the pace
    constexpr float kGainSum = 0.5f;  // throttle per metre short of the pace, summed over the drive
    const float speed = body ? body->velocity().Magnitude() : 0.0f;
    float motor = 0;
    if (driving) {
      const float short_of = kSpeed - speed;
      // The sum stays where it can still be worked off: the throttle is 0..1.
      sum_ = std::clamp(sum_ + short_of * engine::Time::fixed_delta_time(), 0.0f, 1.0f / kGainSum);
      motor = std::clamp(kGain * short_of + kGainSum * sum_, 0.0f, 1.0f);
    }
    Call(TruckControlNames::set_motor_steering, forward ? motor : -motor, steering);
  }

 private:
  float sum_ = 0;
};

}  // namespace test
