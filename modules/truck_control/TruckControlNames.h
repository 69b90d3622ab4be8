#pragma once
#include "runtime/WireDescriptors.h"

namespace engine {
class GameObject;
}

/// The truck control module's names on the wire, written once for the module and its callers.
struct TruckControlNames {
  /// The module (catalogue item and object name).
  static constexpr const char* truck_control = "truck_control";
  /// The system its named functions are registered under.
  static constexpr const char* truck_control_system = "truck_control_system";

  // Named functions of "truck_control_system". Motor is a share of the gear's motor torque, -1..1;
  // steering a share of the gear's full lock, -1..1, positive to the right (each drive controller
  // turns it into degrees of wheel angle).
  /// Motor and steering of every part, sent each physics step while the controls drive.
  static constexpr NamedFunction<void, float, float> set_motor_steering{truck_control_system, "set_motor_steering"};
  static constexpr NamedFunction<void, float> set_motor{truck_control_system, "set_motor"};
  static constexpr NamedFunction<void, float> set_steering{truck_control_system, "set_steering"};
  /// Builds the drive controllers of a truck object's parts; the truck, or null.
  static constexpr NamedFunction<engine::GameObject*, engine::GameObject*> build_truck_from_gameobject{
      truck_control_system, "build_truck_from_gameobject"};
  /// Holds (true) or frees every part's kinematic pause; the new value.
  static constexpr NamedFunction<bool, bool> set_pause_control{truck_control_system, "set_pause_control"};
  /// The gear, true for drive and false for reverse; the new gear.
  static constexpr NamedFunction<bool, bool> set_drive{truck_control_system, "set_drive"};
  static constexpr NamedFunction<bool> get_drive{truck_control_system, "get_drive"};
  static constexpr NamedFunction<void, bool> set_brake{truck_control_system, "set_brake"};
  static constexpr NamedFunction<void> chear_truck_control_list{truck_control_system, "chear_truck_control_list"};
  /// Whether the parts answer the controls at all.
  static constexpr NamedFunction<void, bool> set_control{truck_control_system, "set_control"};

  // Messages the drive controllers send to the prediction line.
  /// The gear, true for drive.
  static constexpr NamedMessage<bool> PlayerLineGear{"PlayerLineGear"};
  /// The wheels' steer angle in degrees, positive to the right.
  static constexpr NamedMessage<float> PlayerLineSteering{"PlayerLineSteering"};
  /// The trailer's hitch angle in degrees.
  static constexpr NamedMessage<float> PlayerLineAngle{"PlayerLineAngle"};
};
