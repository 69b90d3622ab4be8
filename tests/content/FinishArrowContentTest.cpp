// The arrow over every shipped level's bay, seen as the gameplay camera sees it: from high behind the
// truck at the level's camera heading (and 40 degrees either side of it, as the truck turns in), at
// the follow camera's pitch and a lower one. It must show the camera a flat arrow face-on, tip down:
// seen edge-on or as a cluster of slanted facets, it read as a crumpled shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameStart.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ModelAsset.h"
#include "engine/platform/Files.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Template.h"
#include "runtime/CommonInfo.h"
#include "tests/support/TestEngine.h"

namespace {
using engine::Vector3;
using nlohmann::json;

struct Triangle {
  Vector3 a, b, c;
};

// The arrow's drawn triangles in the world: its models' and its primitives'.
void DrawnTriangles(engine::Transform* t, std::vector<Triangle>& out) {
  if (auto* r = t->game_object()->GetComponent<engine::MeshRenderer>()) {
    std::vector<std::shared_ptr<const engine::Mesh>> meshes;
    std::unique_ptr<engine::ModelAsset> model;
    if (!r->model.empty()) {
      model = engine::ModelAsset::Parse(r->model, engine::Files::ReadAll(test::GameDataDir() + "/" + r->model));
      for (const engine::ModelPart& part : model->parts) meshes.push_back(part.mesh);
    } else {
      meshes.push_back(r->shared_mesh());
    }
    for (const auto& m : meshes)
      for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
        out.push_back({t->TransformPoint(m->positions[m->indices[i]]), t->TransformPoint(m->positions[m->indices[i + 1]]),
                       t->TransformPoint(m->positions[m->indices[i + 2]])});
  }
  for (engine::Transform* c : t->children()) DrawnTriangles(c, out);
}

// Of the area the camera sees (each triangle's area as projected along the view), the share drawn by
// faces turned to the camera within 35 degrees.
float FaceOnShare(const std::vector<Triangle>& triangles, const Vector3& eye) {
  float seen = 0, face_on = 0;
  for (const Triangle& t : triangles) {
    const Vector3 cross = Vector3::Cross(t.b - t.a, t.c - t.a);
    const float area = cross.Magnitude() / 2;
    if (area < 1e-8f) continue;
    const Vector3 to_eye = (eye - (t.a + t.b + t.c) / 3).Normalized();
    const float facing = Vector3::Dot(cross / (2 * area), to_eye);
    if (facing <= 0) continue;
    seen += area * facing;
    if (facing > std::cos(35 * engine::Mathf::Deg2Rad)) face_on += area * facing;
  }
  return seen > 0 ? face_on / seen : 0;
}

TEST(FinishArrow, ShowsEveryLevelsCameraAFlatArrowFaceOnTipDown) {
  std::ifstream in(test::GameDataDir() + "/config/level_config.json");
  const json levels = json::parse(in)["levels"];
  float worst = 1;
  for (const json& level : levels) {
    const std::string name = level["level_name"];
    test::TestEngine engine;
    GameServices services{*engine};
    RegisterGameClasses();
    const std::string elements = level["elements_prefabs"];
    json scene = {{"objects", json::array()}};
    for (const char* service : {"MsgSystem", "APISystem", "BundleInfoSystem"})
      scene["objects"].push_back({{"name", service}, {"components", json::array({{{"$type", service}}})}});
    scene["objects"].push_back({{"template", "levels/" + elements + ".json"}, {"name", elements}});
    scene["objects"].push_back({{"name", "camera"}, {"components", json::array({{{"$type", "Camera"}, {"depth", 100}}})}});
    const auto asset = engine::SceneAsset::Parse("arrow_scene.json", scene.dump());
    engine::Scene* s = engine.world().CreateScene("arrow_scene", "arrow_scene.json");
    engine.world().SetActiveScene(s);
    engine::BuildScene(*asset, *s);
    CommonInfo* info = engine.world().FindGameObject(elements)->GetComponent<CommonInfo>();
    ASSERT_TRUE(info && info->GetPoint("arrow")) << name;
    engine::Transform* arrow = info->GetPoint("arrow");
    engine::Transform* camera = engine.world().FindGameObject("camera")->transform();
    const float heading = std::stof(level["follow_rotate_y"].get<std::string>());
    for (float turn : {-40.0f, 0.0f, 40.0f})
      for (float pitch : {55.0f, 35.0f}) {
        SCOPED_TRACE(name + " camera heading " + std::to_string(heading + turn) + " pitch " + std::to_string(pitch));
        const float p = pitch * engine::Mathf::Deg2Rad;
        const Vector3 offset = engine::Quaternion::Euler(0, heading + turn, 0) * Vector3(0, 24 * std::sin(p), -24 * std::cos(p));
        camera->SetPosition(arrow->position() + offset);
        camera->LookAt(arrow->position(), Vector3::Up());
        engine->StepFrame();
        std::vector<Triangle> triangles;
        DrawnTriangles(arrow, triangles);
        ASSERT_FALSE(triangles.empty());
        const float share = FaceOnShare(triangles, camera->position());
        worst = std::min(worst, share);
        EXPECT_GT(share, 0.6f) << "the camera sees the arrow edge-on or as facets";
        // The tip is the lowest drawn point and stands below the arrow's middle on the screen.
        Vector3 lo = triangles[0].a, mid;
        for (const Triangle& t : triangles)
          for (const Vector3& v : {t.a, t.b, t.c}) {
            if (v.y < lo.y) lo = v;
            mid = mid + v / static_cast<float>(3 * triangles.size());
          }
        auto* cam = camera->game_object()->GetComponent<engine::Camera>();
        EXPECT_LT(cam->WorldToScreenPoint(lo, 1080, 1920).y, cam->WorldToScreenPoint(mid, 1080, 1920).y) << "not tip down";
      }
  }
  std::printf("  the least share of the arrow seen face-on: %.2f\n", worst);
}
}  // namespace
