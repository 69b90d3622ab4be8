/*
 * Measures a truck's axles, coupling, outline, steering locks and speed caps from its object tree.
 * Measure finds the tractor and trailer through CommonInfo, and the helpers convert child
 * positions into the owning part's space, so the result doesn't depend on where the truck stands.
 * A missing required piece throws, while a missing trailer gives a shape without one.
 */
#include "autopilot/TruckShape.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint.h"
#include "modules/truck_control/TruckControler.h"
#include "runtime/CommonInfo.h"

namespace {
std::string PartName(engine::Transform* part) { return "truck part '" + part->game_object()->Path() + "'"; }

// Local z of every axle (the "axle_*" children of the part's "collider"), front first.
std::vector<float> AxlesOf(engine::Transform* part) {
  // Only direct children of the collider are looked at; converting from world position takes in
  // the collider's own offset.
  engine::Transform* colliders = part->Find("collider");
  if (!colliders) throw std::runtime_error(PartName(part) + " has no child 'collider'");
  std::vector<float> z;
  for (engine::Transform* c : colliders->children())
    if (c->game_object()->name.rfind("axle_", 0) == 0) z.push_back(part->InverseTransformPoint(c->position()).z);
  if (z.empty()) throw std::runtime_error(PartName(part) + " has no axles");
  std::sort(z.begin(), z.end(), [](float a, float b) { return a > b; });
  return z;
}

// Needs from below z.size(), or it divides by zero; Measure checks for two axles before passing 1,
// and AxlesOf refuses an empty list.
float Middle(const std::vector<float>& z, size_t from) {
  float sum = 0;
  for (size_t i = from; i < z.size(); ++i) sum += z[i];
  return sum / static_cast<float>(z.size() - from);
}

PartFootprint FootprintOf(engine::Transform* part) {
  engine::Transform* corners = part->Find("point");
  if (!corners) throw std::runtime_error(PartName(part) + " has no child 'point'");
  // The limits start inside out so that the first corner replaces both: corners at 3, 3.1, -5 and
  // -5 give front 3.1 and back -5.
  PartFootprint f{-1e9f, 1e9f, 0};
  for (const char* name : {"front_l", "front_r", "back_l", "back_r"}) {
    engine::Transform* c = corners->Find(name);
    if (!c) throw std::runtime_error(PartName(part) + " has no corner 'point/" + name + "'");
    const engine::Vector3 p = part->InverseTransformPoint(c->position());
    f.front = std::max(f.front, p.z);
    f.back = std::min(f.back, p.z);
    f.half_width = std::max(f.half_width, std::abs(p.x));
  }
  return f;
}
}  // namespace

TruckShape TruckShape::Measure(engine::GameObject* truck) {
  if (!truck) throw std::runtime_error("autopilot: no truck to measure");
  const auto* info = truck->GetComponent<CommonInfo>();
  if (!info) throw std::runtime_error("truck '" + truck->Path() + "' has no CommonInfo");
  engine::Transform* tractor = info->GetPoint("truck");
  if (!tractor) throw std::runtime_error("truck '" + truck->Path() + "' has no point 'truck'");
  TruckShape s;
  const std::vector<float> axles = AxlesOf(tractor);
  if (axles.size() < 2) throw std::runtime_error(PartName(tractor) + " has fewer than two axles");
  s.front_axle = axles.front();
  // Axles at 3.6, 0.2 and -1 give a rear axle at -0.4 and so a wheelbase of 4.
  s.rear_axle = Middle(axles, 1);
  s.tractor = FootprintOf(tractor);
  // Without a TruckControler the defaults in TruckShape stand.
  if (const auto* c = tractor->game_object()->GetComponent<TruckControler>()) {
    s.max_steer_drive = c->max_front_steering_angle;
    s.max_steer_reverse = c->max_back_steering_angle;
    s.max_speed_drive = c->max_front_speed;
    s.max_speed_reverse = c->max_back_speed;
  }
  engine::Transform* trailer = info->GetPoint("trailer");
  if (!trailer) return s;
  const auto* hinge = tractor->game_object()->GetComponent<engine::HingeJoint>();
  if (!hinge) throw std::runtime_error(PartName(tractor) + " pulls a trailer without a HingeJoint");
  s.has_trailer = true;
  s.hitch = hinge->anchor.z;
  // The anchor is one world point seen from both parts, so the trailer must stand coupled to the
  // tractor when it is measured.
  s.king_pin = trailer->InverseTransformPoint(tractor->TransformPoint(hinge->anchor)).z;
  s.trailer_axle = Middle(AxlesOf(trailer), 0);
  s.trailer = FootprintOf(trailer);
  return s;
}
