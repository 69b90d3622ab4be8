/*
 * Tells how much of the truck stands over the finish rectangles by laying 200 points on each
 * footprint and counting those inside an area. FromWorld gathers the rectangles from the scenes.
 * Share and Covers both rest on Count, one for the full fraction and the other for a yes or no
 * that can stop early.
 */
#include "autopilot/ParkingGoal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {
void CollectAreas(engine::Transform* t, uint32_t mask, std::vector<GroundRect>& out) {
  engine::GameObject* g = t->game_object();
  if (!g->active_self() || g->destroying()) return;
  if (mask & (1u << g->layer()))
    if (auto* box = g->GetComponent<engine::BoxCollider>(); box && box->enabled()) {
      const engine::Vector3 c = t->TransformPoint(box->center);
      const engine::Vector3 across = t->TransformVector({box->size.x * 0.5f, 0, 0});
      const engine::Vector3 along = t->TransformVector({0, 0, box->size.z * 0.5f});
      out.push_back({c.x, c.z, std::atan2(along.x, along.z), std::hypot(across.x, across.z), std::hypot(along.x, along.z)});
    }
  for (engine::Transform* child : t->children()) CollectAreas(child, mask, out);
}
}  // namespace

ParkingGoal::ParkingGoal(std::vector<GroundRect> areas, float required_share)
    : areas_(std::move(areas)), required_share_(required_share) {
  // The sines and cosines share their index with areas_, so the three lists must stay in step. The
  // loop reads the member because the parameter has been moved from.
  for (const GroundRect& a : areas_) {
    sin_yaw_.push_back(std::sin(a.yaw));
    cos_yaw_.push_back(std::cos(a.yaw));
  }
}

ParkingGoal ParkingGoal::FromWorld(engine::World& world, uint32_t layer_mask, float required_share) {
  std::vector<GroundRect> areas;
  for (const auto& scene : world.scenes())
    for (engine::GameObject* root : scene->roots()) CollectAreas(root->transform(), layer_mask, areas);
  return ParkingGoal(std::move(areas), required_share);
}

bool ParkingGoal::Inside(float x, float z) const {
  // The first hit returns, so a point where areas overlap counts once. Edges count as inside.
  for (size_t k = 0; k < areas_.size(); ++k) {
    const GroundRect& a = areas_[k];
    const float dx = x - a.x, dz = z - a.z, s = sin_yaw_[k], c = cos_yaw_[k];
    if (std::fabs(dx * c - dz * s) <= a.half_width && std::fabs(dx * s + dz * c) <= a.half_length) return true;
  }
  return false;
}

int ParkingGoal::Count(const std::vector<GroundRect>& footprints, int need) const {
  int in = 0, left = 200 * static_cast<int>(footprints.size());
  for (const GroundRect& f : footprints) {
    const float s = std::sin(f.yaw), c = std::cos(f.yaw);
    for (int i = 0; i < 10; ++i) {
      // Ten points span nine gaps, which puts the outermost ones on the footprint's edges.
      const float across = -f.half_width + 2 * f.half_width * i / 9.0f;
      for (int j = 0; j < 20; ++j) {
        const float along = f.half_length - 2 * f.half_length * j / 19.0f;
        in += Inside(f.x + across * c + along * s, f.z - across * s + along * c);
        --left;
        // With need = 180 of 200 the count stops at the 180th hit or the 21st miss. A count cut
        // short is good only for comparing with need.
        if (need >= 0 && (in >= need || in + left < need)) return in;
      }
    }
  }
  return in;
}

float ParkingGoal::Share(const std::vector<GroundRect>& footprints) const {
  if (footprints.empty()) return 0;
  return static_cast<float>(Count(footprints, -1)) / (200.0f * footprints.size());
}

bool ParkingGoal::Covers(const std::vector<GroundRect>& footprints, float share) const {
  if (footprints.empty()) return 0 >= share;
  // The fewest points whose share, as Share divides it, reaches share.
  const int total = 200 * static_cast<int>(footprints.size());
  const float points = 200.0f * footprints.size();
  // The product may round to just over a whole number, so that 0.93 of 200 comes out as 187. The
  // loops then step need until it agrees with the division in Share, here 186. A value of total +
  // 1 means that no count is enough, as for a share above 1.
  int need = std::clamp(static_cast<int>(std::ceil(share * points)), 0, total + 1);
  while (need > 0 && static_cast<float>(need - 1) / points >= share) --need;
  while (need <= total && static_cast<float>(need) / points < share) ++need;
  if (need > total) return false;
  return Count(footprints, need) >= need;
}
