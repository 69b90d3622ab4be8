/*
 * Predicts where a truck goes and what ground it covers, working on plain poses. Read takes a pose
 * from the live transforms, Move returns a new one further along, and the other methods derive
 * footprints, hitch angle or trailer axle from it. A pose is anchored at the tractor's rear axle
 * while the shape's lengths run from each part's origin, so most methods convert between the two.
 */
#include "autopilot/TruckModel.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "runtime/CommonInfo.h"

namespace {
constexpr float kPi = 3.14159265f;
float YawOf(const engine::Vector3& forward) { return std::atan2(forward.x, forward.z); }
}  // namespace

TruckModel::TruckModel(const TruckShape& shape) : shape_(shape) {}

// fmod leaves d within one full turn either way, so a single correction is enough: 3 and -3 give
// 6, which becomes about -0.28.
float TruckModel::AngleDiff(float a, float b) {
  float d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

TruckPose TruckModel::Move(TruckPose p, float steer, float distance) const {
  // A distance of -0.6 gives 3 steps of -0.2; the minimum of one step keeps a zero distance from
  // dividing by zero.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(distance) / 0.25f)));
  const float ds = distance / static_cast<float>(steps);
  const float curvature = std::tan(steer) / shape_.wheelbase();
  // The king pin sits this far behind the rear axle; the trailer swings about it.
  const float pin_back = shape_.rear_axle - shape_.hitch;
  const float length = shape_.trailer_length();
  for (int i = 0; i < steps; ++i) {
    // Stepping along the heading halfway through the turn follows the arc's chord; the starting
    // heading would drift to the outside of the curve. The yaw isn't wrapped here, so it can pass
    // pi.
    const float mid = p.yaw + 0.5f * curvature * ds;
    p.x += std::sin(mid) * ds;
    p.z += std::cos(mid) * ds;
    p.yaw += curvature * ds;
    if (!shape_.has_trailer) continue;
    // The trailer turns towards the pin's path: sin(hitch) / L2, less the pin's sideways swing when the
    // pin sits behind the rear axle and the tractor turns.
    const float hitch = p.yaw - p.trailer_yaw;
    // Driving straight ahead, this closes the hitch angle; in reverse ds is negative and the same
    // term widens it, with no limit applied.
    p.trailer_yaw += ds * (std::sin(hitch) - pin_back * curvature * std::cos(hitch)) / length;
  }
  return p;
}

FootprintSet TruckModel::FootprintsOf(const TruckPose& p) const {
  FootprintSet set;
  // Footprint edges needn't lie evenly about the origin: front 3 and back -5 put the centre at -1
  // with a half length of 4.
  auto add = [&](float origin_x, float origin_z, float yaw, float sin_yaw, float cos_yaw, const PartFootprint& f) {
    const float mid = 0.5f * (f.front + f.back);
    set.parts[set.count++] = {{origin_x + sin_yaw * mid, origin_z + cos_yaw * mid, yaw, f.half_width, 0.5f * (f.front - f.back)},
                              sin_yaw, cos_yaw};
  };
  const float s = std::sin(p.yaw), c = std::cos(p.yaw);
  // Steps from the rear axle back to the tractor's origin, from which its footprint and hitch are
  // measured.
  const float ox = p.x - s * shape_.rear_axle, oz = p.z - c * shape_.rear_axle;
  add(ox, oz, p.yaw, s, c, shape_.tractor);
  if (shape_.has_trailer) {
    const float ts = std::sin(p.trailer_yaw), tc = std::cos(p.trailer_yaw);
    const float pin_x = ox + s * shape_.hitch, pin_z = oz + c * shape_.hitch;
    // The king pin and the hitch are the same point on the ground, which fixes the trailer's
    // origin.
    const float tx = pin_x - ts * shape_.king_pin, tz = pin_z - tc * shape_.king_pin;
    add(tx, tz, p.trailer_yaw, ts, tc, shape_.trailer);
  }
  return set;
}

std::vector<GroundRect> TruckModel::Footprints(const TruckPose& p) const {
  const FootprintSet set = FootprintsOf(p);
  std::vector<GroundRect> rects;
  for (int k = 0; k < set.count; ++k) rects.push_back(set.parts[k].rect);
  return rects;
}

float TruckModel::HitchAngle(const TruckPose& p) const { return shape_.has_trailer ? AngleDiff(p.yaw, p.trailer_yaw) : 0.0f; }

void TruckModel::TrailerAxle(const TruckPose& p, float& x, float& z) const {
  if (!shape_.has_trailer) {
    x = p.x;
    z = p.z;
    return;
  }
  // With rear_axle -2 and hitch -1.5 this is -0.5, so the pin lies half a metre ahead of the axle.
  const float pin_back = shape_.rear_axle - shape_.hitch;
  const float pin_x = p.x - std::sin(p.yaw) * pin_back, pin_z = p.z - std::cos(p.yaw) * pin_back;
  x = pin_x - std::sin(p.trailer_yaw) * shape_.trailer_length();
  z = pin_z - std::cos(p.trailer_yaw) * shape_.trailer_length();
}

// A null truck, one without CommonInfo and one without the point all end in the same exception.
TruckPose TruckModel::Read(engine::GameObject* truck) const {
  const auto* info = truck ? truck->GetComponent<CommonInfo>() : nullptr;
  engine::Transform* tractor = info ? info->GetPoint("truck") : nullptr;
  if (!tractor) throw std::runtime_error("autopilot: the truck has no point 'truck'");
  TruckPose p;
  p.yaw = YawOf(tractor->forward());
  const engine::Vector3 rear = tractor->TransformPoint({0, 0, shape_.rear_axle});
  p.x = rear.x;
  p.z = rear.z;
  // Stays in force when the trailer's point is missing, so the trailer then counts as straight
  // behind.
  p.trailer_yaw = p.yaw;
  if (shape_.has_trailer)
    if (engine::Transform* trailer = info->GetPoint("trailer")) p.trailer_yaw = YawOf(trailer->forward());
  return p;
}
