#include "DockrunSDK/TimeLineTruckStraightenTheSteeringWheel.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/core/Clock.h"
#include "modules/truck_control/TruckControler.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

float TimeLineTruckStraightenTheSteeringWheel::YawGap(float trailer_yaw, float truck_yaw) {
  // The difference is taken the short way round the circle, so yaws of 350 and 10 are 20 apart,
  // not 340.
  return std::abs(engine::Mathf::DeltaAngle(truck_yaw, trailer_yaw));
}

void TimeLineTruckStraightenTheSteeringWheel::Update() {
  engine::GameObject* truck_object = Call(TruckSystemNames::get_current_truck);
  current_truck = truck_object;
  CommonInfo* info = truck_object ? truck_object->GetComponent(truck_info_) : nullptr;
  engine::Transform* tractor = info ? info->GetPoint("truck") : nullptr;
  TruckControler* controler = tractor ? tractor->game_object()->GetComponent(truckControler) : nullptr;
  truckControler = controler;
  if (!controler) return;
  is_control = controler->is_control;
  is_drive = controler->is_drive;
  speed = controler->target_velocity;
  axle_infos = controler->axle_infos;
  // Only a truck reversing under control is straightened. The wheels are left to the controllers,
  // which draw each as its own collider steers and rolls: the shipped trucks steer one axle in both
  // gears, and drawing it straight in reverse, or when let go, hid the steer it really has.
  if (!is_control || is_drive) return;
  engine::Transform* trailer = info->GetPoint("trailer");
  if (!trailer) return;
  const float d = YawGap(trailer->local_rotation().EulerYaw(), tractor->local_rotation().EulerYaw());
  if (d < 1) return;
  const float s = d <= 5 ? d / 5 * speed : speed;
  engine::Vector3 e = tractor->local_euler_angles();
  e.y += std::abs(s) * engine::Time::delta_time() * controler->GetCorrectionCoefficient();
  tractor->SetLocalEulerAngles(e);
}

engine::ParentFieldsReflected TimeLineTruckStraightenTheSteeringWheel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, speed);
  return parents;
}
