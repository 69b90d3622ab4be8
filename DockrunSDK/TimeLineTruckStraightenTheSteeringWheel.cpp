#include "DockrunSDK/TimeLineTruckStraightenTheSteeringWheel.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/WheelCollider.h"
#include "engine/core/Clock.h"
#include "modules/truck_control/TruckControler.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

float TimeLineTruckStraightenTheSteeringWheel::YawGap(float trailer_yaw, float truck_yaw) {
  return std::abs(engine::Mathf::DeltaAngle(truck_yaw, trailer_yaw));
}

namespace {
engine::Quaternion WorldRotation(engine::WheelCollider* wheel) {
  engine::Vector3 position;
  engine::Quaternion rotation;
  wheel->GetWorldPose(&position, &rotation);
  return rotation;
}
}  // namespace

void TimeLineTruckStraightenTheSteeringWheel::Update() {
  engine::GameObject* truck_object = Call(TruckSystemNames::get_current_truck);
  current_truck = truck_object;
  CommonInfo* info = truck_object ? truck_object->GetComponent<CommonInfo>() : nullptr;
  engine::Transform* tractor = info ? info->GetPoint("truck") : nullptr;
  TruckControler* controler = tractor ? tractor->game_object()->GetComponent<TruckControler>() : nullptr;
  truckControler = controler;
  if (!controler) return;
  is_control = controler->is_control;
  is_drive = controler->is_drive;
  speed = controler->target_velocity;
  axle_infos = controler->axle_infos;
  front_wheel = {};
  back_wheel = {};
  for (const AxleInfo& a : axle_infos)
    if (a.is_front_steering) {
      front_wheel = a;
      break;
    }
  for (const AxleInfo& a : axle_infos)
    if (a.is_back_steering) {
      back_wheel = a;
      break;
    }
  if (is_control && is_drive) return;
  if (!is_control) {
    if (back_wheel.left_wheel_art) back_wheel.left_wheel_art->SetLocalRotation(engine::Quaternion::Identity());
    if (back_wheel.right_wheel_art) back_wheel.right_wheel_art->SetLocalRotation(engine::Quaternion::Identity());
    return;
  }
  // Reversing under control.
  engine::WheelCollider* left = back_wheel.left_wheel.Get();
  engine::WheelCollider* right = back_wheel.right_wheel.Get();
  if (left && front_wheel.left_wheel_art) front_wheel.left_wheel_art->SetRotation(WorldRotation(left));
  if (right && front_wheel.right_wheel_art) front_wheel.right_wheel_art->SetRotation(WorldRotation(right));
  const auto roll_only = [](engine::WheelCollider* wheel, engine::Transform* art) {
    if (!wheel || !art) return;
    const float roll = std::abs(WorldRotation(wheel).EulerAngles().x);
    art->SetLocalRotation(engine::Quaternion::Euler(roll, 0, 0));
  };
  roll_only(left, back_wheel.left_wheel_art.Get());
  roll_only(right, back_wheel.right_wheel_art.Get());

  engine::Transform* trailer = info->GetPoint("trailer");
  if (!trailer) return;
  const float d = YawGap(trailer->local_euler_angles().y, tractor->local_euler_angles().y);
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
