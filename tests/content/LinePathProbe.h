#pragma once
// Drives a catalogue truck on the test course the way a player parks: from rest, the wheel held at
// one steering, at about 1 m/s through "set_motor_steering" every physics step, with the level's
// show (and so its straightening of a reversing trailer) playing. What the guide lines are recorded
// from, and what the content test holds the drawn lines against.
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace test {
struct TruckCourse;

/// One drive: the head line's gear (drive) or the tail line's (reverse), a steering and a hitch.
struct LinePathRun {
  std::string truck;
  bool head = true;
  /// The wheels' steer angle, degrees, positive right: what the line's "steering" hears.
  float steer_deg = 0;
  /// The line's "angle" at the start: the tractor's yaw less the trailer's, degrees (0 without one).
  float hitch_deg = 0;
  /// The run ends once the line's origin has come this far along its path, metres.
  float length = 8;
};

/// A pose of the driven axle: its middle (metres, x right and z ahead) and the part's yaw (degrees,
/// positive right), in the frame the line's part stood in at the start.
struct AxlePose {
  float x = 0, z = 0, yaw = 0;
};

struct LinePath {
  /// The middle of the axles that drive in the run's gear, in the line's part's own frame.
  engine::Vector3 axle;
  /// The line's origin in the same frame.
  engine::Vector3 origin;
  /// The hitch angle measured when the drive began (as the line's "angle" has it), degrees.
  float start_hitch = 0;
  /// Mean speed of the line's part while driving, metres per second.
  float mean_speed = 0;
  /// The driven axle, every frame from the start.
  std::vector<AxlePose> axle_path;
  /// The line's origin, every frame from the start, in the start frame (y 0).
  std::vector<engine::Vector3> origin_path;
  /// The line as drawn at the start, its points in the start frame (y 0).
  std::vector<engine::Vector3> drawn;
};

/// The tractor's yaw less the trailer's, degrees (what "PlayerLineAngle" carries).
float Hitch(TruckCourse& course);
/// Folds the trailer about the king pin to the hitch angle (degrees, as Hitch has it), at rest.
void Fold(TruckCourse& course, float hitch_deg);
/// Takes the course's obstacles and parked cars away: an open lot.
void ClearCourse(TruckCourse& course);

/// Drives the run; throws std::runtime_error naming the truck when the line or its part is missing
/// or the truck does not get the origin that far within a minute.
LinePath DriveLinePath(const LinePathRun& run);

/// The least distance from p to the polyline, in the ground plane (x, z).
float DistanceToPath(const engine::Vector3& p, const std::vector<engine::Vector3>& path);

}  // namespace test
