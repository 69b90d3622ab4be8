#pragma once

/// The truck control module's names on the wire, written once for the module and its callers.
struct TruckControlNames {
  /// The module (catalogue item and object name).
  static constexpr const char* truck_control = "truck_control";
  /// The system its named functions are registered under.
  static constexpr const char* truck_control_system = "truck_control_system";

  // Named functions of "truck_control_system".
  static constexpr const char* set_motor_steering = "set_motor_steering";
  static constexpr const char* set_motor = "set_motor";
  static constexpr const char* set_steering = "set_steering";
  static constexpr const char* build_truck_from_gameobject = "build_truck_from_gameobject";
  static constexpr const char* set_pause_control = "set_pause_control";
  static constexpr const char* set_drive = "set_drive";
  static constexpr const char* get_drive = "get_drive";
  static constexpr const char* set_brake = "set_brake";
  static constexpr const char* chear_truck_control_list = "chear_truck_control_list";
  static constexpr const char* set_control = "set_control";

  // Messages the drive controllers send to the prediction line.
  static constexpr const char* PlayerLineGear = "PlayerLineGear";
  static constexpr const char* PlayerLineSteering = "PlayerLineSteering";
  static constexpr const char* PlayerLineAngle = "PlayerLineAngle";

  /// Heard from the gameplay rules when the level is won: the controllers freeze.
  static constexpr const char* game_finish = "game_finish";
};
