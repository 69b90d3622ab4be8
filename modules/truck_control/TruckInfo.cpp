/*
 * Lists the tuning fields of a truck description for a field visitor. The part and coupling groups
 * are separate methods because TruckControler lists the same groups among its own fields, so a
 * field added to a group reaches both the description entries and the controllers.
 */
#include "modules/truck_control/TruckInfo.h"

void TruckPartTuning::ReflectPartTuning(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, max_front_motor_torque);
  DOCKRUN_FIELD(v, max_front_steering_angle);
  DOCKRUN_FIELD(v, max_back_motor_torque);
  DOCKRUN_FIELD(v, max_back_steering_angle);
  DOCKRUN_FIELD(v, max_front_speed);
  DOCKRUN_FIELD(v, max_back_speed);
  DOCKRUN_FIELD(v, brake_torque);
  DOCKRUN_FIELD(v, brake_force);
  DOCKRUN_FIELD(v, front_suspension_distance);
  DOCKRUN_FIELD(v, front_target_positon);
  DOCKRUN_FIELD(v, front_spring);
  DOCKRUN_FIELD(v, front_damper);
  DOCKRUN_FIELD(v, back_suspension_distance);
  DOCKRUN_FIELD(v, back_target_positon);
  DOCKRUN_FIELD(v, back_spring);
  DOCKRUN_FIELD(v, back_damper);
}

void TruckCouplingTuning::ReflectCouplingTuning(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, target_velocity);
  DOCKRUN_FIELD(v, force);
  DOCKRUN_FIELD(v, front_rotate_limit);
  DOCKRUN_FIELD(v, back_rotate_limit);
}

// The shared groups are visited between the name and the entry's own fields, which keeps the order
// the header promises.
void TruckInfoItem::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  ReflectPartTuning(v);
  ReflectCouplingTuning(v);
  DOCKRUN_FIELD(v, anchor_position);
  DOCKRUN_FIELD(v, front_motor);
  DOCKRUN_FIELD(v, front_steering);
  DOCKRUN_FIELD(v, back_motor);
  DOCKRUN_FIELD(v, back_steering);
}

void TruckInfo::Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, truck_config); }
