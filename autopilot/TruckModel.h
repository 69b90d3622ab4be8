#pragma once
#include <vector>

#include "autopilot/TruckShape.h"

namespace engine {
class GameObject;
}

/// A truck's pose on the ground: the tractor's rear axle middle (x, z metres), its heading and the
/// trailer's (radians, atan2(x, z) of the facing: 0 faces +Z, positive turns towards +X).
struct TruckPose {
  float x = 0, z = 0, yaw = 0, trailer_yaw = 0;
};

/// A rectangle on the ground: centre, heading as TruckPose's, half extents across and along.
struct GroundRect {
  float x = 0, z = 0, yaw = 0, half_width = 0, half_length = 0;
};

/// A truck's footprints without an allocation, each with its heading's sine and cosine.
struct Footprint {
  GroundRect rect;
  float sin_yaw = 0, cos_yaw = 1;
};
struct FootprintSet {
  Footprint parts[2];
  int count = 0;
};

/// The kinematic truck: a bicycle model for the tractor, the trailer dragged by its king pin.
class TruckModel {
 public:
  explicit TruckModel(const TruckShape& shape);
  const TruckShape& shape() const { return shape_; }

  /// Moves the pose distance metres (negative reverses) with the front wheels at steer radians
  /// (positive right), in steps of at most 0.25 m.
  TruckPose Move(TruckPose pose, float steer, float distance) const;
  /// The footprints of the tractor and, with a trailer, the trailer, as the finish test samples them.
  std::vector<GroundRect> Footprints(const TruckPose& pose) const;
  /// The same footprints, for the planner's inner loop.
  FootprintSet FootprintsOf(const TruckPose& pose) const;
  /// Tractor heading minus trailer heading, radians in (-pi, pi]; 0 without a trailer.
  float HitchAngle(const TruckPose& pose) const;
  /// The middle of the trailer's axles (the tractor's rear axle without a trailer), x and z.
  void TrailerAxle(const TruckPose& pose, float& x, float& z) const;
  /// The truck's pose now, from its parts' transforms.
  TruckPose Read(engine::GameObject* truck) const;

  /// a − b wrapped into (-pi, pi].
  static float AngleDiff(float a, float b);

 private:
  TruckShape shape_;
};
