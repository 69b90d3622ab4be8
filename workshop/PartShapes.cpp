/*
 * Turns JSON templates into flat rectangles on the ground and tests whether two of them overlap.
 * Placed parts go through Of, which reads a collider box in the template's own space, and
 * Footprint, which scales, turns and moves that box. Trucks go through Truck, which gathers named
 * corner points into one rectangle per vehicle part, and Placed, which moves those onto a pose. Of
 * and Truck keep their results in maps by key, so a template edited on disk later is not picked up
 * by the same object. Poses and parts give yaw in degrees, while the rectangles carry radians.
 */
#include "workshop/PartShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "workshop/LevelFiles.h"

namespace {
using nlohmann::json;

constexpr double kDegrees = std::numbers::pi / 180;

json ReadData(const std::string& dir, const std::string& key) {
  try {
    return json::parse(engine::Files::ReadAll(engine::Files::Join(dir, key)));
  } catch (const std::exception& e) {
    throw std::runtime_error("'" + key + "' cannot be read: " + e.what());
  }
}

// The physics layers that stop a truck (data/physics_layers.json's "Obstacle" and "AirWall").
bool SolidLayer(const std::string& dir, int layer) {
  const json layers = ReadData(dir, "physics_layers.json").value("layers", json::array());
  // A layer number outside the list, or an entry that is not a string, counts as not solid instead
  // of failing.
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size() || !layers[layer].is_string()) return false;
  const std::string name = layers[layer];
  return name == "Obstacle" || name == "AirWall";
}

// A short array or a non-numeric element yields the fallback, so callers need no checks of their
// own.
double Number(const json& v, size_t i, double otherwise) {
  return v.is_array() && v.size() > i && v[i].is_number() ? v[i].get<double>() : otherwise;
}

// Corner points named as the finish test finds them, under each part's "point" child.
void CollectCorners(const json& node, double x, double z, const std::string& part, const std::string& file, std::string turned,
                    std::map<std::string, std::vector<std::pair<double, double>>>& out) {
  const json r = node.value("rotation", json::array({0, 0, 0}));
  const json s = node.value("scale", json::array({1, 1, 1}));
  // Offsets are simply summed on the way down, which holds only without rotation or scale in x and
  // z. The offending node's name travels to its descendants, and the error comes only if a corner
  // is reached beneath it.
  if (Number(r, 0, 0) || Number(r, 1, 0) || Number(r, 2, 0) || Number(s, 0, 1) != 1 || Number(s, 2, 1) != 1)
    turned = node.value("name", "");
  const json p = node.value("position", json::array({0, 0, 0}));
  x += Number(p, 0, 0);
  z += Number(p, 2, 0);
  const std::string name = node.value("name", "");
  std::string here = part;
  // A nested truck or trailer node takes over from the outer one, so each corner goes to its
  // nearest such ancestor.
  if (name.rfind("truck", 0) == 0 || name.rfind("trailer", 0) == 0) here = name;
  if (!here.empty() && (name == "front_l" || name == "front_r" || name == "back_l" || name == "back_r")) {
    if (!turned.empty())
      throw std::runtime_error("'" + file + "': corner '" + name + "' of '" + here + "' lies under '" + turned +
                               "', which is turned or scaled; the workshop reads truck outlines only from plain offsets");
    out[here].push_back({x, z});
  }
  for (const json& c : node.value("children", json::array())) CollectCorners(c, x, z, here, file, turned, out);
}
}  // namespace

PartShapes::PartShapes(std::string data_dir) : data_dir_(std::move(data_dir)) {}

const PartShape& PartShapes::Of(const std::string& template_key) {
  if (auto it = parts_.find(template_key); it != parts_.end()) return it->second;
  const json t = ReadData(data_dir_, template_key);
  PartShape shape;
  for (const json& c : t.value("components", json::array())) {
    // The first box collider decides the shape; later ones are ignored.
    if (c.value("$type", "") != "BoxCollider") continue;
    const json size = c.value("size", json::array({1, 1, 1}));
    const json centre = c.value("center", json::array({0, 0, 0}));
    shape.has_collider = true;
    shape.size_x = Number(size, 0, 1);
    shape.size_z = Number(size, 2, 1);
    shape.centre_x = Number(centre, 0, 0);
    shape.centre_z = Number(centre, 2, 0);
    shape.solid = !c.value("is_trigger", false) && SolidLayer(data_dir_, t.value("layer", 0));
    break;
  }
  // Stored only after a successful read, so a failed template is tried again on the next call. Map
  // references stay valid as more entries are added.
  return parts_[template_key] = shape;
}

std::optional<GroundRect> PartShapes::Footprint(const PlacedPart& part) {
  const PartShape& s = Of(part.template_key);
  if (!s.has_collider) return std::nullopt;
  const double sx = part.scale ? (*part.scale)[0] : 1, sz = part.scale ? (*part.scale)[2] : 1;
  const double yaw = part.yaw * kDegrees;
  const double cx = s.centre_x * sx, cz = s.centre_z * sz;
  GroundRect r;
  // The centre offset turns with the part: at yaw 90 an offset of 2 along z becomes 2 along x.
  r.x = static_cast<float>(part.x + cx * std::cos(yaw) + cz * std::sin(yaw));
  r.z = static_cast<float>(part.z - cx * std::sin(yaw) + cz * std::cos(yaw));
  r.yaw = static_cast<float>(yaw);
  // A negative scale mirrors the centre offset, but the half sizes must stay positive for the
  // overlap test.
  r.half_width = static_cast<float>(std::abs(s.size_x * sx) / 2);
  r.half_length = static_cast<float>(std::abs(s.size_z * sz) / 2);
  return r;
}

const TruckOutline& PartShapes::Truck(const std::string& truck_name) {
  if (auto it = trucks_.find(truck_name); it != trucks_.end()) return it->second;
  const std::string key = LevelFiles::CatalogueKey(data_dir_, truck_name, "Truck");
  if (key.empty()) throw std::runtime_error("no truck '" + truck_name + "' in the catalogue");
  std::map<std::string, std::vector<std::pair<double, double>>> corners;
  CollectCorners(ReadData(data_dir_, key), 0, 0, "", key, "", corners);
  TruckOutline outline;
  double front = -1e9, back = 1e9, half = 0;
  for (const auto& [part, points] : corners) {
    if (points.size() != 4) continue;
    double f = -1e9, b = 1e9, h = 0;
    // Corners at x ±1.25 and z 3 and -1 give centre z 1, half length 2 and half width 1.25. The
    // width is taken symmetrically about the centre line.
    for (const auto& [x, z] : points) f = std::max(f, z), b = std::min(b, z), h = std::max(h, std::abs(x));
    GroundRect r;
    r.x = 0;
    r.z = static_cast<float>((f + b) / 2);
    r.half_width = static_cast<float>(h);
    r.half_length = static_cast<float>((f - b) / 2);
    outline.parts.push_back(r);
    front = std::max(front, f), back = std::min(back, b), half = std::max(half, h);
  }
  if (outline.parts.empty()) throw std::runtime_error("'" + key + "': truck '" + truck_name + "' has no footprint corners");
  outline.width = 2 * half;
  // Spans foremost to rearmost corner, so any gap between the parts counts too.
  outline.length = front - back;
  return trucks_[truck_name] = outline;
}

std::vector<GroundRect> PartShapes::Placed(const TruckOutline& outline, const GroundPose& pose) {
  std::vector<GroundRect> out;
  const double yaw = pose.yaw * kDegrees;
  for (GroundRect r : outline.parts) {
    // Only z needs turning, because Truck leaves every rectangle at x 0 and yaw 0.
    const double along = r.z;
    r.x = static_cast<float>(pose.x + along * std::sin(yaw));
    r.z = static_cast<float>(pose.z + along * std::cos(yaw));
    r.yaw = static_cast<float>(yaw);
    out.push_back(r);
  }
  return out;
}

bool RectsOverlap(const GroundRect& a, const GroundRect& b, double margin) {
  // Separating axes: each rectangle's two axes. A rectangle's "across" axis is (cos, -sin) and its
  // "along" axis (sin, cos) for the heading atan2(x, z).
  const GroundRect* rects[2] = {&a, &b};
  for (const GroundRect* r : rects) {
    const double s = std::sin(r->yaw), c = std::cos(r->yaw);
    const double axes[2][2] = {{c, -s}, {s, c}};
    for (const auto& axis : axes) {
      double reach = 0;
      for (const GroundRect* q : rects) {
        const double qs = std::sin(q->yaw), qc = std::cos(q->yaw);
        // Sums both rectangles' half extents projected on this axis.
        reach += q->half_width * std::abs(axis[0] * qc - axis[1] * qs) + q->half_length * std::abs(axis[0] * qs + axis[1] * qc);
      }
      const double gap = std::abs((b.x - a.x) * axis[0] + (b.z - a.z) * axis[1]);
      // One separated axis settles it, and touching edges do not overlap. With a reach of 2 and a
      // gap of 1.9, margin 0 finds no separation here, but margin 0.2 does.
      if (gap >= reach - margin) return false;
    }
  }
  return true;
}
