// The shipped levels, checked against the rules they are played by: every level's stage, elements and
// truck load together, every entity carries the marker its layer stands for, the truck starts at rest
// on the ground clear of every obstacle, its whole footprint parked in the bay stands over the finish
// area as the finish rays measure it, and every level can be driven to a win without a scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Template.h"
#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "DockrunSDK/ItemComponent.h"
#include "DockrunSDK/ObstacleComponent.h"
#include "tests/modules/TruckCourse.h"

namespace {
using nlohmann::json;

json ReadJson(const std::string& key) {
  std::ifstream in(test::GameDataDir() + "/" + key);
  if (!in) throw std::runtime_error("cannot open " + key);
  return json::parse(in);
}
// The required share of a level's sample points, from the end-point progress table.
float RequiredShare(int level) {
  const json table = ReadJson("config/end_point_progress.json");
  for (const json& row : table["progressList"])
    if (row["level"] == level) return row["progress"].get<float>();
  return table["defaultProgress"].get<float>();
}

bool Exists(const std::string& key) { return std::filesystem::is_regular_file(test::GameDataDir() + "/" + key); }

// Stage classes whose code lives beside this content and may not be registered in this build; the
// stage scenes are built without them, and nothing else may be missing.
const std::set<std::string> kStageClasses = {"StageItemInfo"};

void StripUnregistered(json& object, std::set<std::string>& stripped) {
  if (object.contains("components")) {
    json kept = json::array();
    for (auto& c : object["components"]) {
      const std::string type = c.value("$type", "");
      if (!engine::ClassRegistry::Find(type) && kStageClasses.count(type)) {
        stripped.insert(type);
        continue;
      }
      kept.push_back(c);
    }
    object["components"] = kept;
  }
  if (object.contains("children"))
    for (auto& child : object["children"]) StripUnregistered(child, stripped);
}

std::map<std::string, json> CatalogueByName(const std::string& key) {
  std::map<std::string, json> items;
  const json file = ReadJson(key);
  for (const json& item : file["datas"]) items[item["name"].get<std::string>()] = item;
  return items;
}

TEST(LevelContent, CatalogueNamesEveryLevelFileAndTheTableFollowsTheRules) {
  const json catalogue = ReadJson("catalogue/levels.json");
  EXPECT_EQ(catalogue["path"], "");
  const auto items = CatalogueByName("catalogue/levels.json");
  for (const auto& [name, item] : items) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Exists(item["data"].get<std::string>())) << item["data"];
  }
  ASSERT_TRUE(items.count("level_config"));
  EXPECT_EQ(items.at("level_config")["type"], "Config");
  const auto trucks = CatalogueByName("catalogue/main.json");

  const json table = ReadJson("config/level_config.json");
  const json& levels = table["levels"];
  ASSERT_EQ(levels.size(), 41u);
  const char* stages[] = {"stage_port", "stage_factory", "stage_desert", "stage_winter_factory"};
  // The first twenty levels are the four stages of five; the crossing levels after them go back to
  // the later stages, more of them in the last.
  const char* crossing_stages[] = {"stage_factory", "stage_desert", "stage_winter_factory", "stage_winter_factory"};
  // The generated levels after them (25-40): four in the factory, four in the desert, eight in the
  // winter factory, as the crossing levels share the later stages out; level 41, the container alley
  // that opened the winter factory before, is the winter factory's too.
  const auto generated_stage = [&](int n) { return n <= 28 ? stages[1] : n <= 32 ? stages[2] : stages[3]; };
  const std::map<std::string, std::string> vehicle = {{"truck_van", "van"}, {"truck_semi", "semi"}, {"truck_long", "long"}};
  std::map<std::string, int> last_normal_time;  // by truck: harder levels never get more time
  int rewards = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const json& l = levels[i];
    const int n = static_cast<int>(i) + 1;
    const std::string name = (n < 10 ? "level_0" : "level_") + std::to_string(n);
    SCOPED_TRACE(name);
    for (const char* field : {"level_name", "stage_name", "truck_name", "skin_name", "elements_prefabs", "player_health",
                              "level_type", "level_time", "timeline_name", "truck_rotate_y", "follow_rotate_y"}) {
      ASSERT_TRUE(l.contains(field) && l[field].is_string()) << field;
    }
    EXPECT_EQ(l["level_name"], name);
    EXPECT_EQ(l["stage_name"], n <= 20 ? stages[(n - 1) / 5] : n <= 24 ? crossing_stages[n - 21] : generated_stage(n));
    const std::string stage = l["stage_name"];
    ASSERT_TRUE(items.count(stage));
    EXPECT_EQ(items.at(stage)["type"], "Stage");
    EXPECT_EQ(items.at(stage)["data"], "stages/" + stage + ".scene") << "the stage system loads scenes by this ending";
    EXPECT_EQ(engine::SceneNameOfKey(items.at(stage)["data"]), stage) << "a stage is unloaded by its scene's name";
    // The stage announces itself: its root, named after it, carries the stage info with its points.
    const json scene = ReadJson("stages/" + stage + ".scene");
    const json& root = scene["objects"][0];
    EXPECT_EQ(root["name"], stage);
    ASSERT_TRUE(root.contains("components") && !root["components"].empty());
    const json& stage_info = root["components"][0];
    EXPECT_EQ(stage_info["$type"], "StageItemInfo");
    EXPECT_EQ(stage_info["item_class"], "StageItem");
    std::map<std::string, std::string> refs;
    for (const json& p : stage_info["points"]) refs[p["point_name"]] = p["point"]["ref"];
    EXPECT_EQ(refs["start_point"], stage + "/start_point");
    EXPECT_EQ(refs["finish_point"], stage + "/finish_point");
    const std::string elements = l["elements_prefabs"];
    EXPECT_EQ(elements, name + "_elements");
    ASSERT_TRUE(items.count(elements));
    EXPECT_EQ(items.at(elements)["type"], "Prefab");
    const std::string truck = l["truck_name"];
    ASSERT_TRUE(trucks.count(truck) && trucks.at(truck)["type"] == "Truck") << truck;
    EXPECT_EQ(l["skin_name"], vehicle.at(truck)) << "a vehicle name, without '_'";
    EXPECT_GT(std::stoi(l["player_health"].get<std::string>()), 0);
    EXPECT_EQ(l["timeline_name"], "timeline_default");
    EXPECT_EQ(std::to_string(std::stoi(l["truck_rotate_y"].get<std::string>())), l["truck_rotate_y"]);
    const std::string type = l["level_type"];
    const int time = std::stoi(l["level_time"].get<std::string>());
    if (n <= 3) {
      EXPECT_EQ(type, "teach_0" + std::to_string(n));
      EXPECT_EQ(time, -1) << "teaching levels have no limit";
    } else {
      EXPECT_TRUE(type == "normal" || type == "reward") << type;
      EXPECT_GT(time, 0);
      rewards += type == "reward";
      if (type == "normal") {
        if (last_normal_time.count(truck)) {
          EXPECT_LE(time, last_normal_time[truck]);
        }
        last_normal_time[truck] = time;
      }
    }
  }
  EXPECT_EQ(rewards, 4) << "a bonus level closes every stage";
}

// One level built as the game builds it: the stage's objects, the elements at the scene root and the
// level's truck at the elements' start point.
struct LevelScene {
  test::TestEngine engine;
  GameServices services{*engine};
  engine::GameObject* elements = nullptr;
  engine::GameObject* stage_root = nullptr;
  engine::GameObject* course = nullptr;
  std::set<std::string> stripped;

  LevelScene(const json& level) {
    RegisterGameClasses();
    const std::string stage = level["stage_name"];
    json scene = {{"objects", json::array()}};
    for (const char* service : {"MsgSystem", "APISystem", "BundleInfoSystem"})
      scene["objects"].push_back({{"name", service}, {"components", json::array({{{"$type", service}}})}});
    json stage_scene = ReadJson("stages/" + stage + ".scene");
    for (json& o : stage_scene["objects"]) {
      StripUnregistered(o, stripped);
      scene["objects"].push_back(o);
    }
    const std::string elements_key = "levels/" + level["elements_prefabs"].get<std::string>() + ".json";
    scene["objects"].push_back({{"template", elements_key}, {"name", level["elements_prefabs"]}});
    scene["objects"].push_back({{"name", "truck_control"}, {"components", json::array({{{"$type", "TruckControlSystem"}}})}});
    const json control = {{"ref", "truck_control"}, {"component", "TruckControlSystem"}};
    scene["objects"].push_back({{"name", "course"}, {"components", json::array({
      {{"$type", "TestCourse"}, {"truck_name", level["truck_name"]}, {"control_system", control}},
      {{"$type", "TruckBuilder"}, {"control_system", control}}})}});
    scene["objects"].push_back({{"name", "driver"}, {"components", json::array({
      {{"$type", "TestCourseDriver"}, {"course", {{"ref", "course"}, {"component", "TestCourse"}}}}})}});
    const auto asset = engine::SceneAsset::Parse("level_scene.json", scene.dump());
    engine::Scene* s = engine.world().CreateScene("level_scene", "level_scene.json");
    engine.world().SetActiveScene(s);
    engine::BuildScene(*asset, *s);
    elements = engine.world().FindGameObject(level["elements_prefabs"].get<std::string>());
    stage_root = engine.world().FindGameObject(stage);
    course = engine.world().FindGameObject("course");
  }
  CommonInfo* info() { return elements ? elements->GetComponent<CommonInfo>() : nullptr; }
  engine::GameObject* truck() { return course->GetComponent<TestCourse>()->truck(); }
  int Layer(const char* name) { return services.physics.layers().NameToLayer(name); }
};

// Every collider under an object whose layer is one of the given ones.
void CollidersOn(engine::Transform* t, const std::set<int>& layers, std::vector<engine::BoxCollider*>& out) {
  if (layers.count(t->game_object()->layer()))
    if (auto* box = t->game_object()->GetComponent<engine::BoxCollider>()) out.push_back(box);
  for (engine::Transform* c : t->children()) CollidersOn(c, layers, out);
}

bool HasRenderer(engine::Transform* t) {
  if (t->game_object()->GetComponent<engine::MeshRenderer>()) return true;
  for (engine::Transform* c : t->children())
    if (HasRenderer(c)) return true;
  return false;
}

// The sampled parts of a truck (named points beginning "truck" or "trailer" with a "point" child
// holding the four footprint corners), as the finish measurement takes them.
struct PartCorners {
  engine::Transform* part;
  engine::Transform *front_l, *front_r, *back_l, *back_r;
};
std::vector<PartCorners> PartsOf(engine::GameObject* truck) {
  std::vector<PartCorners> parts;
  for (const Points& p : truck->GetComponent<CommonInfo>()->points) {
    if (p.point_name.rfind("truck", 0) != 0 && p.point_name.rfind("trailer", 0) != 0) continue;
    engine::Transform* c = p.point ? p.point->Find("point") : nullptr;
    if (!c) continue;
    parts.push_back({p.point.Get(), c->Find("front_l"), c->Find("front_r"), c->Find("back_l"), c->Find("back_r")});
  }
  return parts;
}

// Solid colliders (obstacles, air walls, cars) within margin metres of any part's footprint box, from
// 0.1 m above the ground to 2.9 m, as the parts stand now.
std::vector<std::string> SolidsAround(LevelScene& s, float margin) {
  engine::QueryFilter filter;
  filter.layer_mask = (1u << s.Layer("Obstacle")) | (1u << s.Layer("AirWall")) | (1u << s.Layer("AiCar"));
  std::vector<std::string> found;
  for (const PartCorners& c : PartsOf(s.truck())) {
    const engine::Vector3 fl = c.front_l->position(), fr = c.front_r->position();
    const engine::Vector3 bl = c.back_l->position(), br = c.back_r->position();
    const engine::Vector3 centre = (fl + fr + bl + br) * 0.25f + engine::Vector3(0, 1.2f, 0);  // corners are 0.3 m up
    const engine::Vector3 half{(fr - fl).Magnitude() / 2 + margin, 1.4f, (fl - bl).Magnitude() / 2 + margin};
    for (engine::Collider* hit : s.services.physics.OverlapBox(centre, half, c.part->rotation(), filter))
      found.push_back(hit->game_object()->Path());
  }
  return found;
}

// The four footprint corners of each truck part, in the truck root's space at the start.
struct Footprint {
  std::vector<std::array<engine::Vector3, 3>> parts;  // front_l, front_r, back_l per part
  float front = -1e9f, back = 1e9f, half_width = 0;
};
Footprint FootprintOf(engine::GameObject* truck) {
  Footprint f;
  for (const PartCorners& p : PartsOf(truck)) {
    auto local = [&](engine::Transform* corner) { return truck->transform()->InverseTransformPoint(corner->position()); };
    f.parts.push_back({local(p.front_l), local(p.front_r), local(p.back_l)});
    for (engine::Transform* corner : {p.front_l, p.front_r, p.back_l, p.back_r}) {
      const engine::Vector3 c = local(corner);
      f.front = std::max(f.front, c.z);
      f.back = std::min(f.back, c.z);
      f.half_width = std::max(f.half_width, std::fabs(c.x));
    }
  }
  return f;
}

// How many of a part's 10 x 20 sample points (a plain grid from its front-left corner across to
// front-right and along to back-left, without the game's jitter) lie over the finish area.
int PointsOverFinish(LevelScene& s, const engine::Vector3& fl, const engine::Vector3& fr, const engine::Vector3& bl) {
  engine::QueryFilter finish_only;
  finish_only.layer_mask = 1u << s.Layer("FinishArea");
  int in = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 20; ++j) {
      engine::RaycastHit hit;
      in += s.services.physics.Raycast(fl + (fr - fl) * (i / 9.0f) + (bl - fl) * (j / 19.0f), {0, -1, 0}, &hit, 100, finish_only);
    }
  return in;
}
constexpr int kPointsPerPart = 200;

TEST(LevelContent, EveryLevelLoadsWithItsTruckAtRestClearOfObstaclesAndItsBayFitsTheTruck) {
  const json levels = ReadJson("config/level_config.json")["levels"];
  for (const json& level : levels) {
    const std::string name = level["level_name"];
    SCOPED_TRACE(name);
    LevelScene s(level);
    EXPECT_TRUE(s.stripped.empty() || s.stripped == kStageClasses);
    ASSERT_NE(s.stage_root, nullptr) << "the stage's root is named after the stage";
    ASSERT_NE(s.elements, nullptr);
    ASSERT_NE(s.info(), nullptr) << "the elements carry their named points";
    for (const char* point : {"start_point", "finish_point", "arrow", "finish_vfx_bule", "finish_vfx_green", "fire_works"})
      EXPECT_NE(s.info()->GetPoint(point), nullptr) << point;
    for (const char* point : {"start_point", "finish_point"}) {
      engine::Transform* own = s.stage_root->transform()->Find(point);
      EXPECT_NE(own, nullptr) << "stage point " << point;
      // Where the stage info's class is built, its points are the stage's own objects.
      if (auto* stage_info = s.stage_root->GetComponent<BundleItemInfo>()) {
        EXPECT_EQ(stage_info->GetPoint(point), own) << point;
      }
    }
    engine::Transform* start = s.info()->GetPoint("start_point");
    engine::Transform* finish = s.info()->GetPoint("finish_point");
    ASSERT_TRUE(start && finish);
    EXPECT_TRUE(s.info()->GetPoint("arrow")->game_object()->active_in_hierarchy());
    EXPECT_TRUE(s.info()->GetPoint("finish_vfx_bule")->game_object()->active_in_hierarchy());
    EXPECT_TRUE(HasRenderer(s.info()->GetPoint("finish_vfx_bule"))) << "the blue marker is seen";
    EXPECT_TRUE(HasRenderer(s.info()->GetPoint("arrow")));
    // Every entity carries the marker the collision rules look for on its layer.
    struct Marked {
      const char* layer;
      bool (*has)(engine::GameObject*);
      bool trigger;
    };
    const Marked marked[] = {
        {"Obstacle", [](engine::GameObject* g) { return g->GetComponent<ObstacleComponent>() != nullptr; }, false},
        {"AirWall", [](engine::GameObject* g) { return g->GetComponent<AirWallComponent>() != nullptr; }, false},
        {"AiCar", [](engine::GameObject* g) { return g->GetComponent<AiCarComponent>() != nullptr; }, false},
        {"Coin", [](engine::GameObject* g) { return g->GetComponent<ItemComponent>() != nullptr; }, true}};
    for (const Marked& m : marked) {
      std::vector<engine::BoxCollider*> found;
      CollidersOn(s.elements->transform(), {s.Layer(m.layer)}, found);
      for (engine::BoxCollider* c : found) {
        EXPECT_TRUE(m.has(c->game_object())) << c->game_object()->Path() << " on " << m.layer << " has no marker";
        EXPECT_EQ(c->is_trigger, m.trigger) << c->game_object()->Path();
      }
    }
    auto* green = s.info()->GetPoint("finish_vfx_green")->game_object()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(green, nullptr);
    EXPECT_FALSE(green->play_on_awake);

    // The truck on the start point, as the level puts it there.
    s.course->transform()->SetPositionAndRotation(start->position(), start->rotation());
    s.engine->StepFrame();
    engine::GameObject* truck = s.truck();
    ASSERT_NE(truck, nullptr);
    const Footprint foot = FootprintOf(truck);
    ASSERT_FALSE(foot.parts.empty());
    const bool trailer = level["truck_name"] != "truck_van";
    EXPECT_EQ(foot.parts.size(), trailer ? 2u : 1u);

    // Clear of every obstacle, wall and car at the start, with a hand's breadth to spare.
    for (const std::string& where : SolidsAround(s, 0.1f)) ADD_FAILURE() << "starts inside " << where;

    // At rest on the ground after two seconds with the brakes on.
    engine::Transform* tractor = truck->GetComponent<CommonInfo>()->GetPoint("truck");
    const engine::Vector3 before = tractor->position();
    s.engine->StepFrames(120);
    const engine::Vector3 after = tractor->position();
    EXPECT_NEAR(after.y, start->position().y, 0.15f) << "rests on the ground";
    EXPECT_LT(std::hypot(after.x - before.x, after.z - before.z), 0.3f) << "does not roll away";
    EXPECT_LT(tractor->game_object()->GetComponent<engine::Rigidbody>()->velocity().Magnitude(), 0.2f);

    // The finish area: thin triggers on the finish layer, larger than the truck's footprint.
    std::vector<engine::BoxCollider*> areas;
    CollidersOn(s.elements->transform(), {s.Layer("FinishArea")}, areas);
    ASSERT_FALSE(areas.empty()) << "no collider on the FinishArea layer";
    float bay_w = 0, bay_l = 0;
    for (engine::BoxCollider* a : areas) {
      EXPECT_TRUE(a->is_trigger) << a->game_object()->Path();
      const engine::Vector3 scale = a->transform()->lossy_scale();
      EXPECT_LT(a->size.y * scale.y, 0.5f) << "a thin marker on the ground";
      bay_w = std::max(bay_w, a->size.x * scale.x);
      bay_l = std::max(bay_l, a->size.z * scale.z);
    }
    const float truck_w = 2 * foot.half_width, truck_l = foot.front - foot.back;
    std::printf("  %s: bay %.1f x %.1f m for a %.1f x %.1f m truck\n", name.c_str(), bay_w, bay_l, truck_w, truck_l);
    EXPECT_GE(bay_w, truck_w + 0.6f);
    EXPECT_GE(bay_l, truck_l + 1.0f);

    // Parked straight in the bay (footprint centred on the finish point, along the bay), every
    // sample point of every part is over the finish area, measured by downward rays.
    const float mid = (foot.front + foot.back) / 2;
    for (float heading : {0.0f, 180.0f}) {
      const engine::Quaternion yaw = finish->rotation() * engine::Quaternion::Euler(0, heading, 0);
      int in = 0, total = 0;
      for (const auto& part : foot.parts) {
        auto parked = [&](engine::Vector3 local) {
          local.z -= mid;
          return finish->position() + yaw * local + engine::Vector3(0, 0.3f, 0);
        };
        in += PointsOverFinish(s, parked(part[0]), parked(part[1]), parked(part[2]));
        total += kPointsPerPart;
      }
      EXPECT_EQ(in, total) << "parked facing " << heading << " degrees from the bay";
    }
  }
}

}  // namespace

namespace {

// The levels driven straight in one gear; every other level has a driving line.
constexpr int kStraightLevels[] = {1, 3, 11, 19};

// Share of the finish rays' sample points (10 x 20 per part, without jitter) over the finish area.
float ParkedShare(LevelScene& s) {
  int in = 0, total = 0;
  for (const PartCorners& p : PartsOf(s.truck())) {
    in += PointsOverFinish(s, p.front_l->position(), p.front_r->position(), p.back_l->position());
    total += kPointsPerPart;
  }
  return total ? static_cast<float>(in) / total : 0;
}

// The teaching levels and the straight reverses of the trailers (levels 11 and 19) are played here as a player would:
// throttle held in one gear, wheel centred, let go before the bay's far end; the truck must end up
// parked by the level's own share (the end-point progress table).
TEST(LevelContent, StraightLevelsAreWonByHoldingTheThrottleAndLettingGoInTime) {
  const json levels = ReadJson("config/level_config.json")["levels"];
  struct Case {
    int level;
    float vertical;  // +1 drive, -1 reverse
  };
  for (const Case c : {Case{kStraightLevels[0], 1}, Case{kStraightLevels[1], -1}, Case{kStraightLevels[2], -1},
                       Case{kStraightLevels[3], -1}}) {
    const json& level = levels[c.level - 1];
    SCOPED_TRACE(level["level_name"].get<std::string>());
    LevelScene s(level);
    engine::Transform* start = s.info()->GetPoint("start_point");
    engine::Transform* finish = s.info()->GetPoint("finish_point");
    s.course->transform()->SetPositionAndRotation(start->position(), start->rotation());
    s.engine->StepFrames(30);
    const Footprint foot = FootprintOf(s.truck());
    engine::Transform* tractor = s.truck()->GetComponent<CommonInfo>()->GetPoint("truck");
    // Distance still to go, along the start heading, for the footprint's centre to reach the bay's
    // (the footprint is measured from the truck's root, which the tractor matches at the start).
    auto to_go = [&] {
      const engine::Vector3 mid = tractor->TransformPoint({0, 0, (foot.front + foot.back) / 2});
      return engine::Vector3::Dot(finish->position() - mid, start->forward()) * c.vertical;
    };
    engine::Input::Current()->SetAxis("Vertical", c.vertical);
    int frames = 0;
    while (to_go() > (c.vertical > 0 ? 4.0f : 2.5f) && frames < 60 * 30) {
      s.engine->StepFrame();
      ++frames;
    }
    engine::Input::Current()->SetAxis("Vertical", 0);
    s.engine->StepFrames(60 * 4);
    const float share = ParkedShare(s);
    std::printf("  %s: parked after %.1f s with %.0f %% of the points over the finish area\n",
                level["level_name"].get<std::string>().c_str(), frames / 60.0f, share * 100);
    EXPECT_LT(frames, 60 * 30) << "never reached the bay";
    EXPECT_GE(share, RequiredShare(c.level));
  }
}

}  // namespace

namespace {

float Cross(const engine::Vector3& a, const engine::Vector3& b) { return a.z * b.x - a.x * b.z; }  // > 0: b right of a

// A simple driver for the content test: follows a line of points with the tractor's middle (pure
// pursuit, through the same axes the course driver reads), at a walking pace, and stops on the last
// point. It proves a level can be driven; it is no player and plans nothing.
struct RouteDriver {
  LevelScene& s;
  engine::Transform* tractor;
  engine::Transform* trailer;  // null for a van
  float wheelbase, trailer_length;  // steering axle to driven axles; king pin to trailer axles (metres)
  std::vector<std::string> hits;
  int frames = 0;

  void Axes(float vertical, float horizontal) {
    engine::Input::Current()->SetAxis("Vertical", vertical);
    engine::Input::Current()->SetAxis("Horizontal", horizontal);
  }
  engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

  // A touch leaves no overlap once the contact has pushed the bodies apart, so 5 cm counts as one.
  void CheckClear() {
    for (const std::string& where : SolidsAround(s, 0.05f))
      if (std::find(hits.begin(), hits.end(), where) == hits.end()) hits.push_back(where);
  }

  static float Yaw(const engine::Vector3& forward) { return std::atan2(forward.x, forward.z); }  // radians, clockwise
  static float Wrap(float a) { return std::remainder(a, 6.2831853f); }

  // Reversing with a trailer: the trailer goes where the hitch angle turns it, so the wheel steers the
  // hitch angle towards the one that brings the trailer onto the line (through end, along the way it
  // reverses) and its heading along it. Returns the wheel, -1..1 (positive right).
  float HoldTrailerOnLine(const engine::Vector3& end, const engine::Vector3& reversing) {
    const engine::Vector3 facing = (reversing * -1.0f).Normalized();  // the way the truck faces
    const engine::Vector3 right{facing.z, 0, -facing.x};
    const float lateral = engine::Vector3::Dot(Flat(trailer->position()) - end, right);
    const float trailer_yaw = Yaw(trailer->forward()), tractor_yaw = Yaw(tractor->forward());
    const float wanted_yaw = Yaw(facing) + std::clamp(0.06f * lateral, -0.25f, 0.25f);
    const float wanted_hitch = std::clamp(1.2f * Wrap(trailer_yaw - wanted_yaw), -0.4f, 0.4f);
    const float hitch = Wrap(tractor_yaw - trailer_yaw);
    const float steer = 1.5f * (hitch - wanted_hitch) + wheelbase / trailer_length * hitch;
    return std::clamp(steer / 0.5236f, -1.0f, 1.0f);
  }

  // Drives through the points in one gear and stops at the last one; false if it never got there.
  bool Drive(std::vector<engine::Vector3> points, bool drive, bool straight = false) {
    const float sign = drive ? 1.0f : -1.0f;
    const float lookahead = trailer ? 7.0f : 5.0f;
    const float pace = drive ? 2.5f : 1.5f;
    size_t segment = 0;
    points.insert(points.begin(), Flat(tractor->position()));
    for (int f = 0; f < 60 * 120; ++f, ++frames) {
      const engine::Vector3 p = Flat(tractor->position());
      // Nearest point on the line from the current segment on, then the point lookahead further.
      while (segment + 2 < points.size() &&
             engine::Vector3::Dot(p - points[segment + 1], points[segment + 2] - points[segment + 1]) > 0)
        ++segment;
      const engine::Vector3 a = points[segment], b = points[segment + 1];
      const float seg_len = std::max((b - a).Magnitude(), 1e-3f);
      float along = std::clamp(engine::Vector3::Dot(p - a, b - a) / seg_len, 0.0f, seg_len);
      float remaining = seg_len - along;
      for (size_t k = segment + 1; k + 1 < points.size(); ++k) remaining += (points[k + 1] - points[k]).Magnitude();
      float ahead = lookahead;
      size_t k = segment;
      engine::Vector3 target = a + (b - a) * (along / seg_len);
      while (ahead > 0 && k + 1 < points.size()) {
        const engine::Vector3 step = points[k + 1] - target;
        const float len = step.Magnitude();
        if (len >= ahead) {
          target = target + step * (ahead / len);
          ahead = 0;
        } else {
          target = points[k + 1];
          ahead -= len;
          ++k;
        }
      }
      if (ahead > 0) target = target + (points.back() - points[points.size() - 2]).Normalized() * ahead;
      const engine::Vector3 heading = Flat(tractor->forward()).Normalized() * sign;
      const engine::Vector3 to = target - p;
      const float alpha = std::atan2(Cross(heading, to), engine::Vector3::Dot(heading, to));
      const float steer_deg = std::atan(2 * wheelbase * std::sin(alpha) / lookahead) * 57.29578f;
      float steering = std::clamp(steer_deg / (drive ? 40.0f : 30.0f), -1.0f, 1.0f) * sign;
      if (straight) steering = trailer && !drive ? HoldTrailerOnLine(points.back(), points.back() - points.front()) : 0.0f;
      const float speed = std::fabs(engine::Vector3::Dot(tractor->game_object()->GetComponent<engine::Rigidbody>()->velocity(), heading));
      if (remaining < 0.6f + speed * speed / 6) {
        Axes(0, 0);
        for (int settle = 0; settle < 90; ++settle, ++frames) s.engine->StepFrame();
        CheckClear();
        return true;
      }
      Axes(speed < pace ? sign : 0, steering);
      if (std::getenv("DOCKRUN_ROUTE_TRACE") && f % 30 == 0)
        std::printf("    %.1f s: at %.2f, %.2f heading %.0f, trailer at %.2f heading %.0f, target %.2f, %.2f, steering %.2f, speed %.2f\n",
                    frames / 60.0f, p.x, p.z, Yaw(tractor->forward()) * 57.29578f, trailer ? trailer->position().x : 0.0f,
                    trailer ? Yaw(trailer->forward()) * 57.29578f : 0.0f, target.x, target.z, steering, speed);
      s.engine->StepFrame();
      if (f % 5 == 0) CheckClear();
    }
    Axes(0, 0);
    return false;
  }
};

TEST(LevelContent, EveryDrivenRouteReachesTheBayInTimeWithoutTouchingAnything) {
  const json levels = ReadJson("config/level_config.json")["levels"];
  const json routes = json::parse(std::ifstream(test::TestDataDir() + "/content/level_routes.json"));
  int levels_driven = 0;
  for (const json& level : levels) {
    const std::string name = level["level_name"];
    const int number = std::stoi(name.substr(6));
    if (!routes.contains(name)) {
      EXPECT_NE(std::find(std::begin(kStraightLevels), std::end(kStraightLevels), number), std::end(kStraightLevels))
          << name << " is driven nowhere";
      continue;
    }
    SCOPED_TRACE(name);
    LevelScene s(level);
    engine::Transform* start = s.info()->GetPoint("start_point");
    engine::Transform* finish = s.info()->GetPoint("finish_point");
    s.course->transform()->SetPositionAndRotation(start->position(), start->rotation());
    s.engine->StepFrames(30);
    const Footprint foot = FootprintOf(s.truck());
    CommonInfo* info = s.truck()->GetComponent<CommonInfo>();
    engine::Transform* tractor = info->GetPoint("truck");
    // The truck's own geometry: the tractor's wheelbase (steering axle to the middle of the others)
    // and the trailer's, from the king pin to the middle of its axles (metres).
    engine::Transform* trailer = info->GetPoint("trailer");
    const auto axles = [](engine::Transform* part) {
      std::vector<engine::Vector3> at;
      for (engine::Transform* c : part->Find("collider")->children())
        if (c->game_object()->name.rfind("axle_", 0) == 0) at.push_back(c->position());
      return at;
    };
    std::vector<engine::Vector3> tractor_axles = axles(tractor);
    ASSERT_GE(tractor_axles.size(), 2u);
    const auto along = [&](const engine::Vector3& p) { return engine::Vector3::Dot(p - tractor->position(), tractor->forward()); };
    std::sort(tractor_axles.begin(), tractor_axles.end(), [&](auto& a, auto& b) { return along(a) > along(b); });
    float driven_middle = 0;
    for (size_t k = 1; k < tractor_axles.size(); ++k) driven_middle += along(tractor_axles[k]) / (tractor_axles.size() - 1);
    const float wheelbase = along(tractor_axles[0]) - driven_middle;
    float trailer_length = 0;
    if (trailer) {
      const auto* hinge = tractor->game_object()->GetComponent<engine::HingeJoint>();
      ASSERT_NE(hinge, nullptr);
      float middle = 0;
      const auto trailer_axles = axles(trailer);
      for (const engine::Vector3& a : trailer_axles) middle += along(a) / trailer_axles.size();
      trailer_length = along(tractor->TransformPoint(hinge->anchor)) - middle;
    }
    RouteDriver driver{s, tractor, trailer, wheelbase, trailer_length, {}, 0};
    const json& phases = routes[name];
    for (size_t i = 0; i < phases.size(); ++i) {
      const bool drive = phases[i]["gear"] == "drive";
      std::vector<engine::Vector3> points;
      for (const json& pt : phases[i]["points"]) points.push_back({pt[0].get<float>(), 0, pt[1].get<float>()});
      if (i + 1 == phases.size()) {
        // Parked straight: the footprint's middle on the bay's centre, facing the gear's way in.
        const engine::Vector3 in = driver.Flat(finish->forward()).Normalized();
        const engine::Vector3 facing = drive ? in : in * -1.0f;
        points.push_back(driver.Flat(finish->position()) - facing * ((foot.front + foot.back) / 2));
      }
      if (!driver.Drive(points, drive, phases[i].value("straight", false))) {
        const engine::Vector3 at = tractor->position();
        ADD_FAILURE() << "phase " << i << " never reached its last point; the tractor is at " << at.x << ", " << at.z;
        break;
      }
    }
    const float share = ParkedShare(s), required = RequiredShare(number);
    const int limit = std::stoi(level["level_time"].get<std::string>());
    std::printf("  %s: parked in %.1f s (limit %d), %.0f %% of the points over the finish area (%.0f %% needed)\n", name.c_str(),
                driver.frames / 60.0f, limit, share * 100, required * 100);
    EXPECT_GE(share, required);
    if (limit > 0) {
      EXPECT_LT(driver.frames / 60.0f, limit * 0.75f) << "a careful drive leaves a quarter of the time";
    }
    for (const std::string& hit : driver.hits) ADD_FAILURE() << "touched " << hit;
    ++levels_driven;
  }
  EXPECT_EQ(levels_driven, static_cast<int>(routes.size()) - 1) << "every route names a level";
}

}  // namespace

namespace {

// The crossing levels: a road with a signal light crosses the course and a car drives along it on
// every red phase. The car's way must be open from end to end (cars pass through air walls, not
// through obstacles), the car starts hidden and movable, and the driving line must cross its way.
TEST(LevelContent, EveryCrossingSendsItsCarAlongAnOpenRoadAcrossTheDrivingLine) {
  const json levels = ReadJson("config/level_config.json")["levels"];
  const json routes = json::parse(std::ifstream(test::TestDataDir() + "/content/level_routes.json"));
  int crossings = 0;
  for (const json& level : levels) {
    const std::string name = level["level_name"];
    const int number = std::stoi(name.substr(6));
    SCOPED_TRACE(name);
    LevelScene s(level);
    engine::Transform* point = s.info()->GetPoint("signal_light");
    EXPECT_EQ(point != nullptr, number > 20 && number <= 24) << "levels 21-24 have a crossing";
    if (!point) continue;
    ++crossings;
    auto* light = point->game_object()->GetComponent<DockrunSignalLight>();
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(light->start_pos && light->end_pos && light->ai_car && light->red_light && light->green_light);
    engine::GameObject* car = light->ai_car->game_object();
    EXPECT_FALSE(car->active_self()) << "hidden until the first red sends it";
    EXPECT_TRUE(HasRenderer(car->transform())) << "the car is seen";
    EXPECT_TRUE(HasRenderer(light->red_light.Get()) && HasRenderer(light->green_light.Get())) << "the lamps are seen";
    EXPECT_EQ(car->layer(), s.Layer("AiCar"));
    EXPECT_NE(car->GetComponent<AiCarComponent>(), nullptr);
    auto* body = car->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_GT(light->timer, 2) << "a phase lasts timer - 1 seconds";
    auto* box = car->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The car's box swept along its way, a little above the ground, meets no obstacle.
    const engine::Vector3 from = light->start_pos->position(), to = light->end_pos->position();
    engine::QueryFilter solids;
    solids.layer_mask = 1u << s.Layer("Obstacle");
    const engine::Vector3 half{box->size.x / 2, box->size.y / 2 - 0.05f, box->size.z / 2};
    const engine::Quaternion along = light->start_pos->rotation();
    const int steps = static_cast<int>((to - from).Magnitude() / 0.5f);
    for (int k = 0; k <= steps; ++k) {
      const engine::Vector3 at = from + (to - from) * (static_cast<float>(k) / steps) + engine::Vector3(0, box->center.y + 0.05f, 0);
      for (engine::Collider* hit : s.services.physics.OverlapBox(at, half, along, solids))
        ADD_FAILURE() << "the car's way runs into " << hit->game_object()->Path() << " at " << at.x << ", " << at.z;
    }
    // The driving line crosses the car's way.
    ASSERT_TRUE(routes.contains(name));
    std::vector<engine::Vector3> line{s.info()->GetPoint("start_point")->position()};
    for (const json& phase : routes[name])
      for (const json& pt : phase["points"]) line.push_back({pt[0].get<float>(), 0, pt[1].get<float>()});
    line.push_back(s.info()->GetPoint("finish_point")->position());
    bool crossed = false;
    const auto side = [&](const engine::Vector3& p) { return (to.x - from.x) * (p.z - from.z) - (to.z - from.z) * (p.x - from.x); };
    for (size_t k = 0; k + 1 < line.size(); ++k) crossed |= (side(line[k]) > 0) != (side(line[k + 1]) > 0);
    EXPECT_TRUE(crossed) << "the road crosses the course";
  }
  EXPECT_EQ(crossings, 4);
}

}  // namespace
