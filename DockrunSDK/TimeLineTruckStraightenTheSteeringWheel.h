#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "modules/truck_control/TruckInfo.h"

class CommonInfo;
class TruckControler;

/// While the player reverses a truck with a trailer, turns the tractor back in line with its trailer.
class TimeLineTruckStraightenTheSteeringWheel : public engine::Component {
 public:
  std::vector<AxleInfo> axle_infos;
  /// Straightening rate, degrees per second at full correction; taken from the coupling's motor speed.
  float speed = 0.5f;

  /// The yaw gap between two parts, degrees in [0, 180]: 359 and 1 are 2 apart.
  static float YawGap(float trailer_yaw, float truck_yaw);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  engine::Handle<engine::GameObject> current_truck;
  engine::Handle<TruckControler> truckControler;
  engine::Handle<CommonInfo> truck_info_;  // the last truck's, looked up again only when it is gone
  bool is_control = false;
  bool is_drive = true;
};
