/*
 * Builds a road crossing as a ground pose plus a JSON text of its node tree, and reads that tree
 * back to answer where its road, car path and templated parts lie in the level. The tree is
 * written in the crossing's own coordinates, so moving or turning a crossing changes the pose
 * alone. The readers parse the text afresh on each call, find nodes by the names the builder gave
 * them, and apply the pose last. Node names and sizes are therefore shared between the builder and
 * the readers and have to change together.
 */
#include "workshop/CrossingPart.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

constexpr double kDegrees = std::numbers::pi / 180;
constexpr const char* kBayLine = "templates/level_parts/bay_line.json";
constexpr const char* kLaneLine = "templates/level_parts/lane_line.json";

Json V(double x, double y, double z) { return Json::array({x, y, z}); }

Json Lit(const Json& color) {
  return Json::array({{{"$type", "MeshRenderer"}, {"model", "models/line.glb"}, {"cast_shadows", false},
                       {"materials", Json::array({{{"color", color}, {"unlit", true}}})}}});
}

// A signal head: a steel post (an obstacle), the dark housing, and the red and green lenses unlit.
Json Head(const std::string& name, double x, double z) {
  // The dark lens sits at z -0.24 and is 0.42 wide. The lit one in Lamps sits at -0.26 and is 0.44
  // wide at the same height, so it covers this one when its group is active.
  auto lens = [](const std::string& n, double y, const Json& color) {
    return Json{{"name", n}, {"position", V(0, y, -0.24)}, {"rotation", V(-90, 0, 0)}, {"scale", V(0.42, 1, 0.42)}, {"components", Lit(color)}};
  };
  return Json{{"name", name}, {"position", V(x, 0, z)}, {"rotation", V(0, 0, 0)},
              {"children", Json::array({
                               {{"template", "templates/level_parts/wall_steel.json"}, {"name", "post"}, {"position", V(0, 0, 0)}, {"scale", V(0.3, 3.4, 0.3)}},
                               {{"name", "housing"}, {"position", V(0, 3.3, 0)}, {"scale", V(0.7, 1.5, 0.45)},
                                {"components", Json::array({{{"$type", "MeshRenderer"}, {"model", "models/wall_concrete.glb"},
                                                             {"materials", Json::array({{{"color", Json::array({0.12, 0.12, 0.14, 1})}}})}}})}},
                               lens("lens_red_off", 4.4, Json::array({0.28, 0.08, 0.08, 1})),
                               lens("lens_green_off", 3.75, Json::array({0.06, 0.22, 0.1, 1})),
                           })}};
}

// The lit lenses of both heads at one height: the light's red or green group.
Json Lamps(const std::string& name, double y, const Json& color, bool active, const std::vector<std::pair<double, double>>& heads) {
  Json lenses = Json::array();
  // The lamps are grouped by colour and not by head, so one switch lights both heads. Their
  // positions must therefore repeat the heads' own x and z.
  for (const auto& [x, z] : heads)
    lenses.push_back({{"name", "lens"}, {"position", V(x, y, z - 0.26)}, {"rotation", V(-90, 0, 0)}, {"scale", V(0.44, 1, 0.44)}, {"components", Lit(color)}});
  Json g{{"name", name}};
  // Written only when false; an active group carries no such key.
  if (!active) g["active"] = false;
  g["children"] = lenses;
  return g;
}

// Gives the fallback when the value is no array, is too short or holds something other than a
// number at that index.
double Num(const Json& v, size_t i, double otherwise) {
  return v.is_array() && v.size() > i && v[i].is_number() ? v[i].get<double>() : otherwise;
}

// Looks at direct children only and returns the first match. The pointer points into body, which
// must outlive it.
const Json* Child(const Json& body, const std::string& name) {
  if (!body.is_object() || !body.contains("children") || !body["children"].is_array()) return nullptr;
  for (const Json& c : body["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// Keeps x, z and the turn about the vertical; height and any tilt are dropped.
GroundPose LocalPose(const Json& node) {
  const Json p = node.value("position", Json::array()), r = node.value("rotation", Json::array());
  return {Num(p, 0, 0), Num(p, 2, 0), Num(r, 1, 0)};
}

// Templates under a node, placed through the node's own offsets (turns about the vertical, scales).
void Collect(const Json& node, GroundPose at, double sx, double sz, std::vector<PlacedPart>& out) {
  for (const Json& child : node.value("children", Json::array())) {
    GroundPose local = LocalPose(child);
    // Offsets are stretched by the scales of the nodes above before they are turned; the child's
    // own scale counts only for its children.
    local.x *= sx, local.z *= sz;
    const double yaw = at.yaw * kDegrees;
    // At yaw 90 an offset of (4.5, -4.6) becomes (-4.6, -4.5): local +z turns to world +x, and
    // local +x to world -z.
    const GroundPose here{at.x + local.x * std::cos(yaw) + local.z * std::sin(yaw), at.z - local.x * std::sin(yaw) + local.z * std::cos(yaw),
                          at.yaw + local.yaw};
    // Nodes without a template still pass their offsets on, which is how a head's post is reached.
    // The "active" key is not looked at, so the waiting car is collected too.
    if (child.contains("template") && child["template"].is_string()) {
      PlacedPart p;
      p.template_key = child["template"];
      p.name = child.value("name", "");
      p.x = here.x, p.z = here.z, p.yaw = NormalizedYaw(here.yaw);
      p.y = Num(child.value("position", Json::array()), 1, 0);
      if (child.contains("scale"))
        p.scale = std::array<double, 3>{Num(child["scale"], 0, 1), Num(child["scale"], 1, 1), Num(child["scale"], 2, 1)};
      out.push_back(p);
    }
    const Json s = child.value("scale", Json::array());
    Collect(child, here, sx * Num(s, 0, 1), sz * Num(s, 2, 1), out);
  }
}
}  // namespace

CrossingPart NewCrossing(GroundPose pose) {
  const double half = 34;  // the road's half length; the car's ends lie 2 m beyond it
  Json children = Json::array();
  children.push_back({{"name", "road"}, {"position", V(0, 0, 0)}, {"scale", V(2 * half, 0.45, 7)}, {"components", Lit(Json::array({0.2, 0.2, 0.22, 1}))}});
  children.push_back({{"template", kBayLine}, {"name", "edge_south"}, {"position", V(0, 0, -3.3)}, {"scale", V(2 * half, 1.2, 0.18)}});
  children.push_back({{"template", kBayLine}, {"name", "edge_north"}, {"position", V(0, 0, 3.3)}, {"scale", V(2 * half, 1.2, 0.18)}});
  // Dash centres run from -31.75 in steps of 5 to 28.25, thirteen in all; the next, 33.25, is past
  // the limit of 32.
  for (double x = -half + 2.25; x < half - 2; x += 5)
    children.push_back({{"template", kLaneLine}, {"name", "centre"}, {"position", V(x, 0, 0)}, {"scale", V(2.5, 1.2, 0.16)}});
  children.push_back({{"template", kBayLine}, {"name", "stop_south"}, {"position", V(0, 0, -4.3)}, {"scale", V(10, 1.2, 0.45)}});
  children.push_back({{"template", kBayLine}, {"name", "stop_north"}, {"position", V(0, 0, 4.3)}, {"scale", V(10, 1.2, 0.45)}});
  // One list feeds both the heads and the lamps, which keeps the lit lenses on their housings.
  const std::vector<std::pair<double, double>> heads = {{4.5, -4.6}, {-4.5, 4.6}};
  children.push_back(Head("head_0", heads[0].first, heads[0].second));
  children.push_back(Head("head_1", heads[1].first, heads[1].second));
  children.push_back(Lamps("lamps_red", 4.4, Json::array({1, 0.12, 0.08, 1}), true, heads));
  children.push_back(Lamps("lamps_green", 3.75, Json::array({0.15, 1, 0.35, 1}), false, heads));
  // Yaw 90 faces local +x, the direction from car_start at -36 to car_end at 36.
  children.push_back({{"name", "car_start"}, {"position", V(-half - 2, 0.03, 0)}, {"rotation", V(0, 90, 0)}});
  children.push_back({{"name", "car_end"}, {"position", V(half + 2, 0.03, 0)}, {"rotation", V(0, 90, 0)}});
  children.push_back({{"template", "templates/level_parts/crossing_car.json"}, {"name", "car"}, {"position", V(-half - 2, 0.03, 0)},
                      {"rotation", V(0, 90, 0)}, {"active", false}});
  // References are paths of node names below kCrossingName, so renaming a child above means
  // renaming it here.
  auto ref = [](const std::string& path) { return Json{{"ref", std::string(kCrossingName) + "/" + path}}; };
  const Json light{{"$type", "DockrunSignalLight"}, {"start_pos", ref("car_start")}, {"end_pos", ref("car_end")}, {"ai_car", ref("car")},
                   {"red_light", ref("lamps_red")}, {"green_light", ref("lamps_green")}, {"timer", 14}, {"move_speed", 480}};
  return {pose, Json{{"components", Json::array({light})}, {"children", children}}.dump()};
}

// The same turn as in Collect, without scales. With the pose at (0, -12) and yaw 15, the local
// point (36, 0) lands at about (34.77, -21.32).
GroundPose CrossingToWorld(const CrossingPart& c, GroundPose local) {
  const double yaw = c.pose.yaw * kDegrees;
  return {c.pose.x + local.x * std::cos(yaw) + local.z * std::sin(yaw), c.pose.z - local.x * std::sin(yaw) + local.z * std::cos(yaw),
          NormalizedYaw(c.pose.yaw + local.yaw)};
}

CarWay CrossingCarWay(const CrossingPart& c) {
  // With exceptions off, text that does not parse yields a discarded value, in which Child finds
  // nothing.
  const Json body = Json::parse(c.body, nullptr, false);
  const Json* from = Child(body, "car_start");
  const Json* to = Child(body, "car_end");
  // An end that is missing falls back to the crossing's middle.
  const GroundPose a = CrossingToWorld(c, from ? LocalPose(*from) : GroundPose{}), b = CrossingToWorld(c, to ? LocalPose(*to) : GroundPose{});
  return {a.x, a.z, b.x, b.z};
}

GroundRect CrossingRoad(const CrossingPart& c) {
  const Json body = Json::parse(c.body, nullptr, false);
  const Json* road = Child(body, "road");
  const GroundPose at = CrossingToWorld(c, road ? LocalPose(*road) : GroundPose{});
  const Json s = road ? road->value("scale", Json::array()) : Json::array();
  GroundRect r;
  r.x = static_cast<float>(at.x), r.z = static_cast<float>(at.z);
  r.yaw = static_cast<float>(at.yaw * kDegrees);
  // The road strip lies along its x: its length is across the rectangle's own z.
  r.half_width = static_cast<float>(Num(s, 2, 7) / 2);
  // The fallbacks 7 and 68 are the road's width and length as NewCrossing writes them, giving
  // halves of 3.5 and 34.
  r.half_length = static_cast<float>(Num(s, 0, 68) / 2);
  // The quarter turn lines the rectangle's length up with the road's x. A crossing at yaw 15 gives
  // 105 degrees, held in radians.
  r.yaw += static_cast<float>(std::numbers::pi / 2);
  return r;
}

std::vector<PlacedPart> CrossingPieces(const CrossingPart& c) {
  std::vector<PlacedPart> out;
  Collect(Json::parse(c.body, nullptr, false), c.pose, 1, 1, out);
  return out;
}
