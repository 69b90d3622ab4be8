#pragma once
#include <cstddef>

#include "autopilot/PathPlanner.h"

/// What the follower asks of the controls this frame.
struct DriveCommand {
  /// Hold the wheel (throttle on); false lets go (brakes on).
  bool press = false;
  /// The front wheels' angle wanted, radians, positive right.
  float steer = 0;
  /// The gear the current stretch is driven in (+1 drive, -1 reverse).
  int direction = 1;
  /// The stretch is driven to its end and the truck should stop there.
  bool stretch_done = false;
  /// The last stretch is done.
  bool path_done = false;
  /// The truck has left the way by more than the follower can bring back: plan again.
  bool off_track = false;
};

/// Follows a planned way, one stretch of one gear after another: the plan's wheel angle with
/// corrections for the tractor's rear axle being beside the line or facing off it (in drive, and in
/// reverse without a trailer), and in reverse with a trailer the trailer's axles pursue their own
/// line through the hitch angle that turns them there. Speed is held by
/// pressing and letting go, slowing towards each stretch's end.
class PathFollower {
 public:
  PathFollower(const TruckModel& model, PlannedPath path);

  /// The command for the truck at pose moving at speed (metres per second, positive forward).
  DriveCommand Step(const TruckPose& pose, float speed);
  /// Goes on to the next stretch once the truck has stopped at the end of this one.
  void NextStretch();
  const PlannedPath& path() const { return path_; }
  /// The gear of the stretch being driven (+1 drive, -1 reverse).
  int direction() const { return path_.points.empty() ? 1 : path_.points[stretch_begin_].direction; }
  /// No stretch follows this one.
  bool on_last_stretch() const { return StretchEnd() + 1 >= path_.points.size(); }
  /// Metres between the tractor's rear axle and the nearest planned point at the last step.
  float off_line() const { return off_line_; }

 private:
  size_t StretchEnd() const;
  float TrackRearAxle(const TruckPose& pose, int direction, float speed) const;
  float PursueTrailer(const TruckPose& pose, float lookahead) const;

  const TruckModel& model_;
  PlannedPath path_;
  size_t stretch_begin_ = 0;
  size_t nearest_ = 0;
  bool pressing_ = false;
  float off_line_ = 0;
};
