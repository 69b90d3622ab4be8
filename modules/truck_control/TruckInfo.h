#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/WheelCollider.h"

/// One axle of one truck part: two wheel colliders, their visuals and what the axle does per gear.
/// "front" means the drive gear and "back" the reverse gear, not where the axle sits.
struct AxleInfo {
  engine::Handle<engine::WheelCollider> left_wheel;
  engine::Handle<engine::Transform> left_wheel_art;
  engine::Handle<engine::WheelCollider> right_wheel;
  engine::Handle<engine::Transform> right_wheel_art;
  bool is_front_motor = false;
  bool is_front_steering = false;
  bool is_back_motor = false;
  bool is_back_steering = false;
  /// How each wheel's visual was last put where its collider is (not part of the truck's data).
  struct Drawn {
    bool valid = false;
    engine::WheelCollider::PoseKey key;
    engine::Transform* parent = nullptr;
    uint64_t parent_version = 0;
    engine::Vector3 local_position;
    engine::Quaternion local_rotation;
  };
  Drawn left_drawn, right_drawn;
};

/// A part's tuning as a truck description gives it and a drive controller keeps it (the controller's
/// defaults are an entry's). Torques in N·m per wheel, angles in degrees, speeds in metres per second,
/// suspension in metres, N/m and N·s/m.
struct TruckPartTuning {
  float max_front_motor_torque = 700;
  float max_front_steering_angle = 40;
  float max_back_motor_torque = 400;
  float max_back_steering_angle = 30;
  float max_front_speed = 6.5f;
  float max_back_speed = 4.5f;
  float brake_torque = 5000;
  float brake_force = 5000;
  float front_suspension_distance = 0.3f;
  float front_target_positon = 0.5f;
  float front_spring = 200000;
  float front_damper = 1000;
  float back_suspension_distance = 0.3f;
  float back_target_positon = 0.5f;
  float back_spring = 200000;
  float back_damper = 1000;
  /// Lists these fields, in the order above.
  void ReflectPartTuning(engine::FieldVisitor& v);
};

/// The coupling's tuning: hinge motor in degrees per second and N·m, angle limits in degrees.
struct TruckCouplingTuning {
  float target_velocity = 30;
  float force = 5000;
  float front_rotate_limit = 90;
  float back_rotate_limit = 40;
  /// Lists these fields, in the order above.
  void ReflectCouplingTuning(engine::FieldVisitor& v);
};

/// One entry of a truck description: a part's tuning (by the part object's name) or, named
/// "hinge_joint", the coupling's. Torques in N·m per wheel, angles in degrees, speeds in metres per
/// second, suspension in metres, N/m and N·s/m, the hinge motor in degrees per second and N·m.
struct TruckInfoItem : TruckPartTuning, TruckCouplingTuning {
  std::string name;
  engine::Vector3 anchor_position;
  std::vector<std::string> front_motor;
  std::vector<std::string> front_steering;
  std::vector<std::string> back_motor;
  std::vector<std::string> back_steering;

  /// Lists the fields for the JSON reader, in the order above.
  void Reflect(engine::FieldVisitor& v);
};

/// A truck description: the "truck_info" text of a truck template, parsed.
struct TruckInfo {
  std::vector<TruckInfoItem> truck_config;
  /// Lists the fields for the JSON reader.
  void Reflect(engine::FieldVisitor& v);
};
