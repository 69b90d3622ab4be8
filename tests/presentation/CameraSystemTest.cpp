/*
 * Checks how cameras, impulse sources and named points are registered with a CameraSystem and
 * looked up again, and that firing an impulse by name starts a shake at the given position. Both
 * tests start from the Cameras fixture, which supplies an engine and a bare system that the test
 * fills itself. Active impulses sit behind static ImpulseManager calls, so the fixture clears them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "presentation/CameraItem.h"
#include "presentation/CameraSystem.h"
#include "tests/support/TestEngine.h"

namespace {
struct Cameras {
  test::TestEngine engine;
  CameraSystem* system;
  Cameras() {
    engine::ImpulseManager::Clear();
    system = engine.world().CreateGameObject("CameraSystem")->AddComponent<CameraSystem>();
  }
  ~Cameras() { engine::ImpulseManager::Clear(); }
  engine::ImpulseSource* Source(const std::string& name) {
    auto* s = engine.world().CreateGameObject(name)->AddComponent<engine::ImpulseSource>();
    // The part before '#' becomes the lookup name, so "crash#1" and "crash#2" are two objects both
    // listed as "crash". A name without '#' is kept whole.
    system->impluse_sources.push_back({name.substr(0, name.find('#')), s});
    return s;
  }
};
}  // namespace

TEST(CameraSystem, ItemsRegisterOnceBeforeTheirFirstFrameAndCanBeRemoved) {
  Cameras c;
  engine::GameObject* g = c.engine.world().CreateGameObject("cam");
  auto* item = g->AddComponent<CameraItem>();
  item->camera_item = g->AddComponent<engine::Camera>();
  EXPECT_TRUE(c.system->camera_items.empty()) << "registration waits for the first frame";
  c.engine->StepFrame();
  ASSERT_EQ(c.system->camera_items.size(), 1u);
  // The first frame has already registered this item, so the second call must leave the list
  // alone.
  c.system->RegistCameraItem(item);
  EXPECT_EQ(c.system->camera_items.size(), 1u) << "no duplicates";
  c.system->RemoveCameraItem(item);
  EXPECT_TRUE(c.system->camera_items.empty());
  c.system->RemoveCameraItem(item);  // not registered: nothing
}

TEST(CameraSystem, LookupsTakeTheFirstExactNameAndAnImpulseFiresFromTheGivenPlace) {
  Cameras c;
  engine::ImpulseSource* first = c.Source("crash#1");
  c.Source("crash#2");
  EXPECT_EQ(c.system->GetImpulseSource("crash"), first);
  // Case counts in the comparison, and so does the trailing space in the point lookup below.
  EXPECT_EQ(c.system->GetImpulseSource("Crash"), nullptr);
  engine::Transform* place = c.engine.world().CreateGameObject("end")->transform();
  c.system->points.push_back({"end", place});
  EXPECT_EQ(c.system->GetPoint("end"), place);
  EXPECT_EQ(c.system->GetPoint("end "), nullptr);

  c.system->ImpulseCamera("none", {1, 2, 3});
  EXPECT_EQ(engine::ImpulseManager::active_count(), 0u) << "an unknown name shakes nothing";
  c.system->ImpulseCamera("crash", {4, 0, -2});
  // Firing moves the source's own object to the given position.
  EXPECT_EQ(first->transform()->position(), engine::Vector3(4, 0, -2));
  EXPECT_EQ(engine::ImpulseManager::active_count(), 1u);
  // The shake is felt at that place with the source's own default velocity (downwards).
  EXPECT_NE(engine::ImpulseManager::DisplacementAt({4, 0, -2}, engine::Time::time() + 0.013f), engine::Vector3());

  engine::GameObject* main = c.engine.world().CreateGameObject("Main Camera");
  c.system->current_camera = main->AddComponent<engine::Camera>();
  // The current camera has no brain yet, which gives null; once one is added to the same object,
  // it is found.
  EXPECT_EQ(c.system->GetMainCameraBrain(), nullptr);
  auto* brain = main->AddComponent<engine::CameraBrain>();
  EXPECT_EQ(c.system->GetMainCameraBrain(), brain);
}
