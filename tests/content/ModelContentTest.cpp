// The shipped models against the data that places them: every model a file names loads through the
// engine's loader with its faces wound outwards, and every model file is named somewhere; a level part is drawn where its collider is,
// standing on the ground; decals lie flat just above it; a truck's body panels fill its collider boxes
// and take its skin, and its wheels stand on the ground with the wheel colliders' radius.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/graphics/ModelAsset.h"
#include "tests/support/TestEngine.h"

namespace {
using nlohmann::json;
using engine::Vector3;
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

json ReadJson(const std::string& key) { return json::parse(Slurp(fs::path(test::GameDataDir()) / key)); }

// Parsed once per key: the same model is checked from many templates.
const engine::ModelAsset& Model(const std::string& key) {
  static std::map<std::string, std::unique_ptr<engine::ModelAsset>> cache;
  auto& slot = cache[key];
  if (!slot) slot = engine::ModelAsset::Parse(key, Slurp(fs::path(test::GameDataDir()) / key));
  return *slot;
}

void CollectModelKeys(const json& j, const std::string& file, std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      if (k == "model" && v.is_string()) out.emplace(v.get<std::string>(), file);
      else CollectModelKeys(v, file, out);
    }
  } else if (j.is_array()) {
    for (const json& v : j) CollectModelKeys(v, file, out);
  }
}

Vector3 Vec(const json& j, Vector3 fallback) {
  return j.is_array() && j.size() == 3 ? Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()) : fallback;
}

const json* Child(const json& object, const std::string& name) {
  if (!object.contains("children")) return nullptr;
  for (const json& c : object["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

const json* Path(const json& root, const std::string& path) {
  const json* at = &root;
  std::istringstream parts(path);
  for (std::string name; at && std::getline(parts, name, '/');) at = Child(*at, name);
  return at;
}

const json* ComponentOf(const json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const json& c : object["components"])
    if (c.value("$type", "") == type) return &c;
  return nullptr;
}

struct Box {
  Vector3 lo, hi;
};

// A model's bounds (or those of its skin parts only) placed by an unrotated child's position and scale.
Box Placed(const engine::ModelAsset& model, const json& child, bool skin_only) {
  Box b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  for (const engine::ModelPart& part : model.parts) {
    if (skin_only && !part.skin) continue;
    b.lo = Vector3::Min(b.lo, part.mesh->bounds_min);
    b.hi = Vector3::Max(b.hi, part.mesh->bounds_max);
  }
  const Vector3 s = Vec(child.value("scale", json()), {1, 1, 1}), p = Vec(child.value("position", json()), {0, 0, 0});
  return {{b.lo.x * s.x + p.x, b.lo.y * s.y + p.y, b.lo.z * s.z + p.z}, {b.hi.x * s.x + p.x, b.hi.y * s.y + p.y, b.hi.z * s.z + p.z}};
}

std::string Show(const Box& b) {
  std::ostringstream s;
  s << "(" << b.lo.x << ", " << b.lo.y << ", " << b.lo.z << ")..(" << b.hi.x << ", " << b.hi.y << ", " << b.hi.z << ")";
  return s.str();
}

}  // namespace

// The volume a model's faces enclose, from their winding about a point on the ground under its middle:
// positive when the faces are wound outwards (the engine culls the others), negative when a model is
// inside out. Faces left out on the ground (open bases) add nothing about such a point.
float SignedVolume(const engine::ModelAsset& model) {
  const Vector3 c((model.bounds_min.x + model.bounds_max.x) * 0.5f, model.bounds_min.y,
                  (model.bounds_min.z + model.bounds_max.z) * 0.5f);
  double v = 0;
  for (const engine::ModelPart& part : model.parts) {
    const engine::Mesh& m = *part.mesh;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vector3 a = m.positions[m.indices[i]] - c, b = m.positions[m.indices[i + 1]] - c,
                    d = m.positions[m.indices[i + 2]] - c;
      v += Vector3::Dot(a, Vector3::Cross(b, d)) / 6.0;
    }
  }
  return static_cast<float>(v);
}

TEST(ModelContent, EveryNamedModelLoadsAndEveryModelFileIsNamed) {
  const fs::path data(test::GameDataDir());
  std::map<std::string, std::string> named;  // key -> a file naming it
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".json" || ext == ".scene"))
      CollectModelKeys(json::parse(Slurp(entry.path())), fs::relative(entry.path(), data).string(), named);
  }
  ASSERT_FALSE(named.empty());
  for (const auto& [key, file] : named) {
    SCOPED_TRACE(key + " named in " + file);
    ASSERT_NO_THROW(Model(key));
    const engine::ModelAsset& m = Model(key);
    if (m.bounds_max.y - m.bounds_min.y < 0.05f) {
      // A decal: every face must look up, or it is culled from above.
      for (const engine::ModelPart& part : m.parts)
        for (const Vector3& n : part.mesh->normals) EXPECT_GT(n.y, 0.99f) << "a flat model's face looks down";
    } else {
      EXPECT_GT(SignedVolume(m), 0.0f) << "faces wound inwards";
    }
  }
  for (const auto& entry : fs::directory_iterator(data / "models")) {
    const std::string key = "models/" + entry.path().filename().string();
    EXPECT_TRUE(named.count(key)) << key << " is shipped but nothing draws it";
  }
}

// A solid part's drawing stays inside its collider (a few centimetres of trim aside), fills most of
// it, and stands on the collider's base: what a player sees is what the truck hits, and nothing floats
// or sinks into the ground.
TEST(ModelContent, LevelPartsAreDrawnWhereTheirCollidersAre) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(test::GameDataDir()) / "templates/level_parts")) {
    const std::string key = "templates/level_parts/" + entry.path().filename().string();
    const json t = ReadJson(key);
    const json* collider = ComponentOf(t, "BoxCollider");
    if (!collider || collider->value("is_trigger", false) || !t.contains("children")) continue;
    // An air wall stands unseen; what is drawn of it is the course's edge painted on the ground.
    if (ComponentOf(t, "AirWallComponent")) continue;
    const Vector3 size = Vec((*collider)["size"], {1, 1, 1}), centre = Vec(collider->value("center", json()), {0, 0, 0});
    const Box want{centre - size * 0.5f, centre + size * 0.5f};
    for (const json& child : t["children"]) {
      const json* renderer = ComponentOf(child, "MeshRenderer");
      if (!renderer || renderer->value("model", "").empty()) continue;
      SCOPED_TRACE(key + ": " + Show(want));
      const Box got = Placed(Model((*renderer)["model"]), child, false);
      SCOPED_TRACE("drawn " + Show(got));
      const float trim = 0.03f;
      EXPECT_NEAR(got.lo.y, want.lo.y, 0.005f) << "not standing on the ground";
      EXPECT_LE(got.hi.y, want.hi.y + trim);
      for (float Vector3::*axis : {&Vector3::x, &Vector3::z}) {
        EXPECT_GE(got.lo.*axis, want.lo.*axis - trim);
        EXPECT_LE(got.hi.*axis, want.hi.*axis + trim);
      }
      for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z})
        EXPECT_GE(got.hi.*axis - got.lo.*axis, 0.8f * (want.hi.*axis - want.lo.*axis)) << "fills too little of its collider";
      ++checked;
    }
  }
  EXPECT_GE(checked, 10);
}

// Decals are scaled to a bay, a line or an air wall's length: they must lie inside the unit square,
// above the ground by a hair (below it they vanish, on it they flicker) and under the finish trigger's top.
TEST(ModelContent, DecalsLieFlatJustAboveTheGround) {
  for (const char* key : {"templates/level_parts/finish_area.json", "templates/level_parts/bay_line.json",
                          "templates/level_parts/lane_line.json", "templates/level_parts/air_wall.json"}) {
    SCOPED_TRACE(key);
    std::map<std::string, std::string> models;
    CollectModelKeys(ReadJson(key), key, models);
    ASSERT_EQ(models.size(), 1u);
    const engine::ModelAsset& m = Model(models.begin()->first);
    EXPECT_GE(m.bounds_min.y, 0.003f);
    EXPECT_LE(m.bounds_max.y, 0.03f);
    EXPECT_GE(m.bounds_min.x, -0.5f);
    EXPECT_LE(m.bounds_max.x, 0.5f);
    EXPECT_GE(m.bounds_min.z, -0.5f);
    EXPECT_LE(m.bounds_max.z, 0.5f);
  }
}

// Per truck part: the cab's and the box's skin panels (what a skin recolours) fill the collider box of
// the same name from side to side, end to end and from its floor; the wheels stand on the ground (the
// part's origin is on the ground at rest) with the colliders' radius.
TEST(ModelContent, TruckBodiesFillTheirCollidersTakeTheSkinAndStandOnTheirWheels) {
  for (const char* truck : {"truck_van", "truck_semi", "truck_long"}) {
    const json t = ReadJson(std::string("trucks/") + truck + ".json");
    const json* root = Child(t, "root_truck");
    ASSERT_TRUE(root) << truck;
    int bodies = 0;
    for (const char* part_name : {"truck", "trailer"}) {
      const json* part = Child(*root, part_name);
      if (!part) continue;
      for (const char* body : {"cab", "box"}) {
        const json* collider = Path(*part, std::string("collider/") + body);
        const json* art = Path(*part, std::string("arts/") + body);
        if (!collider || !art) continue;
        SCOPED_TRACE(std::string(truck) + "/" + part_name + "/" + body);
        const std::string key = ComponentOf(*art, "MeshRenderer")->value("model", "");
        ASSERT_FALSE(key.empty()) << "drawn without a model";
        const Vector3 size = Vec((*ComponentOf(*collider, "BoxCollider"))["size"], {1, 1, 1});
        const Vector3 at = Vec((*collider)["position"], {0, 0, 0});
        const Box want{at - size * 0.5f, at + size * 0.5f};
        const Box got = Placed(Model(key), *art, true);
        ASSERT_LT(got.lo.x, got.hi.x) << key << " has no part named skin, so skins would not recolour it";
        SCOPED_TRACE("collider " + Show(want) + ", skin panels " + Show(got));
        for (float Vector3::*axis : {&Vector3::x, &Vector3::z}) {
          EXPECT_NEAR(got.lo.*axis, want.lo.*axis, 0.03f);
          EXPECT_NEAR(got.hi.*axis, want.hi.*axis, 0.03f);
        }
        EXPECT_NEAR(got.lo.y, want.lo.y, 0.03f);
        EXPECT_GE(got.hi.y, want.hi.y - 0.03f);
        ++bodies;
      }
      const json* colliders = Child(*part, "collider");
      const json* wheels = Path(*part, "arts/wheels");
      ASSERT_TRUE(colliders && wheels);
      for (const json& axle : (*wheels)["children"]) {
        for (const json& side : axle["children"]) {
          SCOPED_TRACE(std::string(truck) + "/" + part_name + "/" + side.value("name", ""));
          const json* wheel_collider = Path(*colliders, axle.value("name", "") + "/" + side.value("name", ""));
          ASSERT_TRUE(wheel_collider);
          const float radius = (*ComponentOf(*wheel_collider, "WheelCollider"))["radius"].get<float>();
          const json& tyre = side["children"].at(0);
          const engine::ModelAsset& m = Model(ComponentOf(tyre, "MeshRenderer")->value("model", ""));
          const float hub_y = Vec(side["position"], {0, 0, 0}).y;
          EXPECT_NEAR(m.bounds_max.y - m.bounds_min.y, 2 * radius, 0.01f);
          EXPECT_NEAR(hub_y + m.bounds_min.y, 0.0f, 0.01f) << "the tyre does not touch the ground";
        }
      }
    }
    EXPECT_EQ(bodies, 2) << truck << ": a cab and a cargo box";
  }
}
