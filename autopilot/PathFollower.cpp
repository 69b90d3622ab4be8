#include "autopilot/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr float kPointSpacing = 0.1f;  // metres between planned points
constexpr float kBesideGain = 0.7f;    // per metre beside the line: how steeply to head back to it
constexpr float kFacingGain = 1.2f;    // per metre: how soon the heading follows
constexpr float kBayRunLength = 14.0f; // metres before the end of the last stretch driven slowly
constexpr float kBaySpeed = 1.6f;      // metres per second there
float Hypot(float x, float z) { return std::sqrt(x * x + z * z); }
}  // namespace

PathFollower::PathFollower(const TruckModel& model, PlannedPath path) : model_(model), path_(std::move(path)) {}

size_t PathFollower::StretchEnd() const {
  const auto& pts = path_.points;
  size_t end = stretch_begin_;
  while (end + 1 < pts.size() && pts[end + 1].direction == pts[stretch_begin_].direction) ++end;
  return end;
}

void PathFollower::NextStretch() {
  const size_t end = StretchEnd();
  if (end + 1 < path_.points.size()) stretch_begin_ = nearest_ = end + 1;
  else nearest_ = end;
}

float PathFollower::TrackRearAxle(const TruckPose& pose, int direction, float speed) const {
  const auto& pts = path_.points;
  const size_t end = StretchEnd();
  const TruckShape& s = model_.shape();
  // The plan's own wheel angle a little ahead (the wheel takes a frame to follow), then corrections
  // for being beside the line and for facing off it, in the way of travel.
  const size_t lead = std::min(end, nearest_ + 3 + static_cast<size_t>(std::fabs(speed) * 0.1f / kPointSpacing));
  const PathPoint& at = pts[nearest_];
  const float flip = direction < 0 ? 3.14159265f : 0.0f;
  const float line_yaw = at.pose.yaw + flip, motion_yaw = pose.yaw + flip;
  const float dx = pose.x - at.pose.x, dz = pose.z - at.pose.z;
  const float beside = dx * std::cos(line_yaw) - dz * std::sin(line_yaw);  // right of the way of travel
  const float wanted_turn = -std::atan(kBesideGain * beside);
  const float facing_error = TruckModel::AngleDiff(motion_yaw, line_yaw);
  const float tan_steer = std::tan(pts[lead].steer) + direction * s.wheelbase() * kFacingGain * (wanted_turn - facing_error);
  return std::atan(tan_steer);
}

float PathFollower::PursueTrailer(const TruckPose& pose, float lookahead) const {
  const TruckShape& s = model_.shape();
  const auto& pts = path_.points;
  const size_t end = StretchEnd();
  float px, pz;
  model_.TrailerAxle(pose, px, pz);
  // The trailer's own line: where its axles stood along the plan, nearest first.
  size_t near = nearest_;
  float best = 1e9f;
  for (size_t i = stretch_begin_; i <= end; ++i) {
    float ax, az;
    model_.TrailerAxle(pts[i].pose, ax, az);
    const float d = Hypot(ax - px, az - pz);
    if (d < best) best = d, near = i;
  }
  const size_t ahead = std::min(end, near + static_cast<size_t>(lookahead / kPointSpacing));
  float tx, tz;
  model_.TrailerAxle(pts[ahead].pose, tx, tz);
  const float beyond = lookahead - (ahead - near) * kPointSpacing;
  if (beyond > 0) {
    const float yaw = pts[end].pose.trailer_yaw + 3.14159265f;
    tx += std::sin(yaw) * beyond;
    tz += std::cos(yaw) * beyond;
  }
  const float motion = pose.trailer_yaw + 3.14159265f;
  const float dx = tx - px, dz = tz - pz;
  const float distance = std::max(Hypot(dx, dz), 0.5f);
  const float curvature = 2 * std::sin(TruckModel::AngleDiff(std::atan2(dx, dz), motion)) / distance;
  const float length = s.trailer_length();
  // The hitch angle that turns the reversing trailer along that curvature, within what stays safe.
  const float limit = 30 * 3.14159265f / 180;
  const float wanted = std::clamp(-std::asin(std::clamp(curvature * length, -0.9f, 0.9f)), -limit, limit);
  const float hitch = model_.HitchAngle(pose);
  const float pin_back = s.rear_axle - s.hitch;
  const float gain = 1.0f / 1.2f;  // per metre: closes the hitch error over about a metre
  const float rate = gain * (wanted - hitch) - std::sin(hitch) / length;
  return std::atan(-s.wheelbase() * rate / (1 + pin_back * std::cos(hitch) / length));
}

DriveCommand PathFollower::Step(const TruckPose& pose, float speed) {
  DriveCommand c;
  const auto& pts = path_.points;
  if (pts.empty()) {
    c.path_done = c.stretch_done = true;
    return c;
  }
  const size_t end = StretchEnd();
  const int direction = pts[stretch_begin_].direction;
  c.direction = direction;
  // The nearest planned point, searched a little ahead of the last one (the way may cross itself).
  float best = 1e9f;
  size_t nearest = nearest_;
  for (size_t i = nearest_; i <= std::min(end, nearest_ + 60); ++i) {
    const float d = Hypot(pts[i].pose.x - pose.x, pts[i].pose.z - pose.z);
    if (d < best) best = d, nearest = i;
  }
  nearest_ = nearest;
  off_line_ = best;
  const TruckShape& s = model_.shape();
  const bool trailer_reversing = s.has_trailer && direction < 0;
  const float heading_error = std::fabs(TruckModel::AngleDiff(pose.yaw, pts[nearest_].pose.yaw));
  const float hitch_error = std::fabs(TruckModel::AngleDiff(model_.HitchAngle(pose), model_.HitchAngle(pts[nearest_].pose)));
  if (best > (s.has_trailer ? 1.2f : 0.9f) || heading_error > 0.45f || (trailer_reversing && hitch_error > 0.5f)) {
    c.off_track = true;
    return c;
  }

  const float remaining = (end - nearest_) * kPointSpacing;
  const float along = speed * direction;  // positive when moving the stretch's way
  const float cap = direction > 0 ? std::min(s.has_trailer ? 2.8f : 3.2f, s.max_speed_drive * 0.8f)
                                  : std::min(s.has_trailer ? 1.4f : 1.8f, s.max_speed_reverse * 0.8f);
  // Brakes stop a truck at about 4 m/s², a little sooner than the margin allows for.
  const float stopping = along > 0 ? along * along / 5.0f : 0.0f;
  if (remaining <= stopping + 0.15f) {
    c.stretch_done = true;
    c.path_done = end + 1 >= pts.size();
    c.press = false;
    pressing_ = false;
    c.steer = pts[end].steer;
    return c;
  }
  const float lookahead = s.has_trailer ? std::clamp(3.0f + std::fabs(speed), 3.5f, 8.0f)
                                        : std::clamp(2.0f + std::fabs(speed), 2.5f, 5.0f);
  c.steer = trailer_reversing ? PursueTrailer(pose, lookahead) : TrackRearAxle(pose, direction, speed);
  const float lock = (direction > 0 ? s.max_steer_drive : s.max_steer_reverse) * 3.14159265f / 180;
  c.steer = std::clamp(c.steer, -lock, lock);
  // Slower near the end of a stretch, on the way into the bay (the mouth is tight and the line
  // must be met) and through sharp turns.
  float wanted = std::min(cap, std::sqrt(2 * 0.8f * std::max(remaining - 0.3f, 0.0f)) + 0.4f);
  if (end + 1 >= pts.size() && remaining < kBayRunLength) wanted = std::min(wanted, kBaySpeed);
  wanted *= 1.0f - 0.35f * std::fabs(c.steer) / lock;
  if (along < wanted - 0.15f) pressing_ = true;
  else if (along > wanted + 0.35f) pressing_ = false;
  c.press = pressing_;
  return c;
}
