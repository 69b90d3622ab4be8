#include "autopilot/SignalLightReader.h"

#include "autopilot/OccupancyGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DockrunSDK/DockrunSignalLight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "modules/level_system/LevelSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

namespace {
// Planned points are this far apart (metres).
constexpr float kStep = 0.1f;
// The player's reckoning: braking by letting go (m/s²), metres kept short of the lane beyond the
// braking distance, metres further out it starts to look, the pace it crosses at from a stop (m/s)
// with a second to get going, and seconds to spare.
constexpr float kBrake = 2.0f;
constexpr float kStopMargin = 1.0f;
constexpr float kLookAhead = 2.0f;
constexpr float kCrossingPace = 2.0f;
constexpr float kGetGoing = 1.0f;
constexpr float kSpare = 0.5f;
// A green whose length it has not seen yet is taken to last this long (seconds).
constexpr float kUnknownGreen = 4.0f;
// A car that has not moved for this long is not coming (seconds).
constexpr double kStillSeconds = 0.5;

bool Shown(const engine::Handle<engine::Transform>& t) { return t && t->game_object()->active_in_hierarchy(); }
}  // namespace

std::unique_ptr<SignalLightReader> SignalLightReader::Find() {
  engine::GameObject* elements = Call(LevelSystemNames::get_current_elements);
  const auto* info = elements ? elements->GetComponent<CommonInfo>() : nullptr;
  engine::Transform* point = info ? info->GetPoint("signal_light") : nullptr;
  const auto* light = point ? point->game_object()->GetComponent<DockrunSignalLight>() : nullptr;
  return light ? std::make_unique<SignalLightReader>(*light) : nullptr;
}

SignalLightReader::SignalLightReader(const DockrunSignalLight& light)
    : red_(light.red_light), green_(light.green_light), car_(light.ai_car), countdown_(light.time_text) {
  if (const auto* box = car_ ? car_->game_object()->GetComponent<engine::BoxCollider>() : nullptr) {
    const engine::Vector3 scale = car_->lossy_scale();
    car_half_width_ = box->size.x * scale.x / 2;
    car_half_length_ = box->size.z * scale.z / 2;
  }
}

SignalLightReader::Sight SignalLightReader::See() const {
  Sight s;
  s.lamp = Shown(red_) ? Lamp::kRed : Shown(green_) ? Lamp::kGreen : Lamp::kNone;
  if (engine::Text* text = countdown_.Get(); text && text->game_object()->active_in_hierarchy()) {
    char* end = nullptr;
    const long n = std::strtol(text->text.c_str(), &end, 10);
    if (end && end != text->text.c_str() && *end == '\0' && n >= 0) s.countdown = static_cast<int>(n);
  }
  if (car_ && car_->game_object()->active_in_hierarchy()) {
    s.car_seen = true;
    const engine::Vector3 p = car_->position(), f = car_->forward();
    s.car_x = p.x;
    s.car_z = p.z;
    const float len = std::hypot(f.x, f.z);
    if (len > 1e-4f) {
      s.car_dx = f.x / len;
      s.car_dz = f.z / len;
    }
  }
  return s;
}

void SignalLightReader::ClockStarted(double now) {
  if (phase_began_ < 0 && last_lamp_ == Lamp::kRed) phase_began_ = now;
}

void SignalLightReader::Look(double now) {
  const Sight s = See();
  if (s.lamp != Lamp::kNone) {
    if (last_lamp_ != Lamp::kNone && s.lamp != last_lamp_) {
      if (phase_began_ >= 0) phase_length_ = now - phase_began_;
      phase_began_ = now;
    }
    last_lamp_ = s.lamp;
  }
  if (s.car_seen) {
    if (!lane_known_) {
      // The car stands at the road's end until the light first runs: its lane is the line it faces along.
      lane_known_ = true;
      lane_x_ = s.car_x;
      lane_z_ = s.car_z;
      lane_dx_ = s.car_dx;
      lane_dz_ = s.car_dz;
    }
    if (car_was_seen_ && now > last_look_) {
      const float moved = std::hypot(s.car_x - last_car_x_, s.car_z - last_car_z_);
      if (moved > 0.01f) {
        car_moved_at_ = now;
        car_speed_ = static_cast<float>(moved / (now - last_look_));
      }
    }
    last_car_x_ = s.car_x;
    last_car_z_ = s.car_z;
  }
  car_was_seen_ = s.car_seen;
  last_look_ = now;
  now_ = now;
}

float SignalLightReader::GreenLeft(double now) const {
  if (last_lamp_ != Lamp::kGreen) return 0;
  const Sight s = See();
  // The lamps switch as the countdown reaches 1.
  if (s.countdown >= 0) return std::max(0.0f, static_cast<float>(s.countdown - 1));
  if (phase_began_ < 0) return 0;
  const double length = phase_length_ > 0 ? phase_length_ : kUnknownGreen;
  return static_cast<float>(std::max(0.0, length - (now - phase_began_)));
}

bool SignalLightReader::OnLane(const TruckModel& model, const TruckPose& pose) const {
  const float nx = lane_dz_, nz = -lane_dx_;
  for (const GroundRect& r : model.Footprints(pose)) {
    const float ax = std::sin(r.yaw), az = std::cos(r.yaw);
    const float d = (r.x - lane_x_) * nx + (r.z - lane_z_) * nz;
    const float reach = r.half_length * std::fabs(ax * nx + az * nz) + r.half_width * std::fabs(az * nx - ax * nz);
    if (std::fabs(d) < kLaneHalfWidth + reach) return true;
  }
  return false;
}

size_t SignalLightReader::Nearest(const PlannedPath& path, const TruckPose& pose) {
  const size_t end = std::min(path.points.size(), nearest_ + 400);
  float best = 1e30f;
  size_t at = nearest_;
  for (size_t i = nearest_; i < end; ++i) {
    const float dx = path.points[i].pose.x - pose.x, dz = path.points[i].pose.z - pose.z;
    if (dx * dx + dz * dz < best) {
      best = dx * dx + dz * dz;
      at = i;
    }
  }
  nearest_ = at;
  return at;
}

SignalLightReader::Crossing SignalLightReader::Ahead(const TruckModel& model, const PlannedPath& path, size_t from) {
  const size_t n = path.points.size();
  Crossing c{n, n, 0, 0};
  size_t i = from;
  while (i < n && !on_lane_[i]) ++i;
  if (i == n) return c;
  c.enter = i;
  c.lane_from = 1e30f;
  c.lane_to = -1e30f;
  for (; i < n && on_lane_[i]; ++i) {
    for (const GroundRect& r : model.Footprints(path.points[i].pose)) {
      const float ax = std::sin(r.yaw), az = std::cos(r.yaw);
      const float reach = r.half_length * std::fabs(ax * lane_dx_ + az * lane_dz_) + r.half_width * std::fabs(az * lane_dx_ - ax * lane_dz_);
      const float t = Along(r.x, r.z);
      c.lane_from = std::min(c.lane_from, t - reach);
      c.lane_to = std::max(c.lane_to, t + reach);
    }
  }
  c.exit = i;
  return c;
}

bool SignalLightReader::MustWait(const TruckModel& model, const PlannedPath& path, const TruckPose& pose, float speed,
                                 float lead) {
  if (!lane_known_ || path.points.empty()) return false;
  if (path.points.data() != path_data_ || path.points.size() != path_size_) {
    path_data_ = path.points.data();
    path_size_ = path.points.size();
    on_lane_.assign(path_size_, 0);
    for (size_t i = 0; i < path_size_; ++i) on_lane_[i] = OnLane(model, path.points[i].pose);
    nearest_ = 0;
    committed_ = false;
  }
  // On the road the only way out is on.
  if (OnLane(model, pose)) return false;
  const size_t here = Nearest(path, pose);
  const Crossing c = Ahead(model, path, here);
  const float v = std::fabs(speed);
  const float braking = v * lead + v * v / (2 * kBrake);
  const float to_lane = (c.enter - here) * kStep;
  // It looks out far enough that the next decision still leaves room to stop.
  if (c.enter == path.points.size() || to_lane > braking + v * lead + kStopMargin + kLookAhead) {
    committed_ = false;
    return false;
  }
  if (committed_) return false;
  const Sight s = See();
  const float car_rear = Along(s.car_x, s.car_z) - car_half_length_;
  const bool car_coming = s.car_seen && now_ - car_moved_at_ < kStillSeconds && car_rear < c.lane_to + car_half_width_;
  // The car is sent from where it was first seen as the light turns red: it takes a while to come.
  const float car_lead = car_speed_ > 0.5f ? std::max(0.0f, (c.lane_from - car_half_length_) / car_speed_) : 0.0f;
  const float need = lead + kGetGoing + (c.exit - here) * kStep / kCrossingPace;
  const bool go = s.lamp == Lamp::kGreen && !car_coming && need + kSpare <= GreenLeft(now_) + car_lead;
  // Too close to stop short of the car's own way (the lane keeps a margin beside it): better over
  // the road than on it.
  if (go || to_lane + kLaneHalfWidth - car_half_width_ < braking) {
    committed_ = true;
    return false;
  }
  return true;
}

bool SignalLightReader::MarkHitCar(OccupancyGrid& grid, const engine::GameObject* last_hit) const {
  if (!car_ || last_hit != car_->game_object() || !car_->game_object()->active_in_hierarchy()) return false;
  const Sight s = See();
  grid.MarkRect(s.car_x, s.car_z, std::atan2(s.car_dx, s.car_dz), car_half_width_, car_half_length_);
  grid.ComputeDistances();
  return true;
}
