/*
 * Checks a handful of small components one by one: a wrapping layout group, a button that fires
 * after a burst of clicks, a sign that turns to a camera, an object kept across scene unloading,
 * and an invisible touch area. The larger tests run tables of cases and build a new engine for
 * each, so that no clock, scene or canvas carries over. Most set a component's fields directly,
 * step frames or call it, and then read back the result. LayoutPosition and FireCounter turn those
 * results into plain numbers to compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiDrawList.h"
#include "presentation/CameraSystem.h"
#include "presentation/DonotDestory.h"
#include "presentation/FlowLayoutGroup.h"
#include "presentation/LookAtCamera.h"
#include "presentation/MultiClickButton.h"
#include "presentation/NoDrawingRayCast.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Where a child's upper-left corner lies from the group's, x right and y down (layout space).
Vector2 LayoutPosition(engine::GameObject* group, engine::GameObject* child) {
  // Corner 1 is the upper-left one. World y grows upwards, so the child's y is taken from the
  // group's to make downward distances positive.
  Vector2 g[4], c[4];
  group->GetComponent<engine::RectTransform>()->GetWorldCorners(g);
  child->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {c[1].x - g[1].x, g[1].y - c[1].y};
}

TEST(FlowLayoutGroup, PlacesChildrenInWrappingLinesAsTheTableSays) {
  // In the first case two children fill 0 to 210; a third at 220 would end at 320, past the width
  // of 300, so it drops to y = 110. In the column case the first column is as wide as its widest
  // child, 80, so the second starts at 80 + 10 = 90. In the padding case the first child sits at
  // (20, 30) and the next visible one at 20 + 100 + 10 = 130.
  struct Case {
    const char* what;
    Vector2 group;
    bool horizontal;
    Vector2 spacing;
    engine::Padding padding;
    Vector2 alignment;
    std::vector<Vector2> sizes;  // a size of {0, 0} is an inactive child, left out
    std::vector<Vector2> expected;
  } cases[] = {
      {"three in 300 with spacing 10: the third wraps", {300, 400}, true, {10, 10}, {}, {0, 0},
       {{100, 100}, {100, 100}, {100, 100}}, {{0, 0}, {110, 0}, {0, 110}}},
      // 220 + 100 would fit 320, but the spacing is counted twice, so the row breaks early.
      {"320 wide still breaks before the third", {320, 400}, true, {10, 10}, {}, {0, 0},
       {{100, 100}, {100, 100}, {100, 100}}, {{0, 0}, {110, 0}, {0, 110}}},
      {"a row is as tall as its tallest child", {250, 400}, true, {0, 5}, {}, {0, 0},
       {{100, 40}, {100, 80}, {100, 30}, {100, 30}}, {{0, 0}, {100, 0}, {0, 85}, {100, 85}}},
      {"padding, and an inactive child takes no place", {400, 400}, true, {10, 0}, {20, 0, 30, 0}, {0, 0},
       {{100, 50}, {0, 0}, {100, 50}}, {{20, 30}, {}, {130, 30}}},
      {"columns wrap down the height", {400, 250}, false, {10, 10}, {}, {0, 0},
       {{60, 100}, {80, 100}, {60, 100}}, {{0, 0}, {0, 110}, {90, 0}}},
      // Two cells across (2 × 100 + 10) centred in 300 start 45 in; two rows (210) in the middle of 400.
      {"the block is aligned by its cell counts", {300, 400}, true, {10, 10}, {}, {0.5f, 0.5f},
       {{100, 100}, {100, 100}, {100, 100}}, {{45, 95}, {155, 95}, {45, 205}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine engine;
    engine::Screen::SetSize(1080, 1920);
    engine::Canvas* canvas = test::MakeCanvas("Canvas");
    engine::GameObject* group = test::MakeElement(canvas->transform(), "Group", {0, 0}, c.group);
    auto* flow = group->AddComponent<FlowLayoutGroup>();
    flow->m_Horizontal = c.horizontal;
    flow->m_Spacing = c.spacing;
    flow->padding = c.padding;
    flow->child_alignment = c.alignment;
    std::vector<engine::GameObject*> children;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const bool hidden = c.sizes[i].x == 0;
      // A hidden child gets a real size of 300 by 300, large enough to push its neighbours away if
      // the layout counted it.
      children.push_back(test::MakeElement(group->transform(), "C" + std::to_string(i), {0, 0},
                                           hidden ? Vector2{300, 300} : c.sizes[i]));
      if (hidden) children.back()->SetActive(false);
    }
    for (int pass = 0; pass < 2; ++pass) {  // a second pass places everything where the first did
      // The fields above were assigned directly, so the layout is run by hand.
      flow->Rebuild();
      for (size_t i = 0; i < children.size(); ++i) {
        // A hidden child has only an empty placeholder in the expected list.
        if (c.sizes[i].x == 0) continue;
        const Vector2 at = LayoutPosition(group, children[i]);
        EXPECT_NEAR(at.x, c.expected[i].x, 1e-3f) << "child " << i << " pass " << pass;
        EXPECT_NEAR(at.y, c.expected[i].y, 1e-3f) << "child " << i << " pass " << pass;
      }
    }
  }
}

TEST(FlowLayoutGroup, CountsCellsAndSizesFromTheCellSize) {
  test::TestEngine engine;
  engine::Canvas* canvas = test::MakeCanvas("Canvas");
  engine::GameObject* group = test::MakeElement(canvas->transform(), "Group", {0, 0}, {300, 400});
  auto* flow = group->AddComponent<FlowLayoutGroup>();
  flow->m_Spacing = {10, 10};
  // Left and right padding of 5 leave 290 of the 300 width for cells.
  flow->padding = {5, 5, 0, 0};
  for (int i = 0; i < 5; ++i) test::MakeElement(group->transform(), "C" + std::to_string(i), {0, 0}, {100, 100});
  flow->Rebuild();
  EXPECT_EQ(flow->cellsPerMainAxis, 2);  // floor((290 + 10) / 110)
  EXPECT_EQ(flow->actualCellCountX, 2);
  EXPECT_EQ(flow->actualCellCountY, 3);  // ceil(5 / 2), under the 3 that fit down
  // The horizontal padding of 10 and a single cell of 100. The preferred width below takes 3 cells
  // with their spacing, 330, and removes the 10 that would follow the last column.
  EXPECT_FLOAT_EQ(flow->minWidth, 110);
  EXPECT_FLOAT_EQ(flow->preferredWidth, 10 + 3 * 110 - 10);  // ceil(sqrt 5) = 3 columns
  EXPECT_FLOAT_EQ(flow->preferredHeight, 100);
  // A zero cell with no spacing is unlimited across: one line of everything.
  flow->SetCellSize({0, 0});
  // The counts below are read without a Rebuild, because the setters lay the group out again
  // themselves.
  flow->SetSpacing({0, 0});
  EXPECT_EQ(flow->actualCellCountX, 5);
  EXPECT_EQ(flow->actualCellCountY, 1);
}

/// Counts the calls of its bound method "Fire".
class FireCounter : public engine::Component {
 public:
  std::string_view TypeName() const override { return "FireCounter"; }
  int fired = 0;

 protected:
  // An event call finds its target method by name, so "Fire" has to be registered here to be
  // callable from the button. The base class goes first, so its own fields stay reflected.
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    v.Method("Fire", [this](const engine::MethodArg&) { ++fired; });
    return parents;
  }
};

// A click counts when it comes within 0.2 s of the one before, and the tenth counted click fires.
// The first click follows a long pause and is not counted, so clicks 2 to 11 make the ten. With an
// 18-frame gap before click 6, that click restarts the count and clicks 7 to 16 make the ten.
// Firing resets the count but click 11 still serves as the previous click, so 12 to 21 are the
// next ten.
TEST(MultiClickButton, FiresOnTheCountedClickOfAQuickBurstOnly) {
  // Gaps before each click, in frames of 1/60 s: 6 frames = 0.1 s, 18 frames = 0.3 s (> 0.2 s).
  struct Case {
    const char* what;
    std::vector<int> gaps;
    std::vector<int> fires;  // the clicks (from 1) that fire
  } cases[] = {
      {"ten quick clicks after a pause do not fire", std::vector<int>(10, 6), {}},
      {"the eleventh does", std::vector<int>(11, 6), {11}},
      {"a slow click restarts the burst, not counted itself",
       [] { std::vector<int> g(16, 6); g[5] = 18; return g; }(), {16}},
      {"after firing, a burst starts over", std::vector<int>(22, 6), {11, 21}},
      {"11 frames (0.18 s) is still quick", std::vector<int>(11, 11), {11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine engine;
    engine::GameObject* tap = engine.world().CreateGameObject("Tap");
    auto* multi = tap->AddComponent<MultiClickButton>();
    auto* counter = tap->AddComponent<FireCounter>();
    // The strings must match FireCounter's TypeName and the method name it reflects, since the
    // call is resolved from them.
    multi->on_trigger_event.calls.push_back({engine::Handle<engine::GameObject>(tap), "FireCounter", "Fire", {}});
    // These 60 frames and the first gap add up to more than a second, so the first click is surely
    // a slow one; a 6-frame gap alone would be under the limit.
    engine->StepFrames(60);  // the pause before the burst
    std::vector<int> fires;
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      engine->StepFrames(c.gaps[i]);
      // The event runs inside OnClickBtn, so comparing the counter before and after tells which
      // click fired.
      const int before = counter->fired;
      multi->OnClickBtn();
      if (counter->fired != before) fires.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(fires, c.fires);
  }
}

TEST(LookAtCamera, FacesTheCameraAwayFromItOrOnlyAboutTheVertical) {
  // The sign stands at the origin, so the direction to a camera is simply the camera's position.
  // For the main camera that is (0, 3, 10); with is_forward_z off it is negated, and with
  // is_only_y the height is dropped, leaving (0, 0, 1). When the service is asked for but absent,
  // the sign does not fall back to the main camera.
  struct Case {
    const char* what;
    bool forward_z, only_y, use_service, service_exists;
    Vector3 forward;  // expected world forward after one frame
  } cases[] = {
      {"faces the main camera", true, false, false, false, Vector3{0, 3, 10}.Normalized()},
      {"back to the camera", false, false, false, false, Vector3{0, -3, -10}.Normalized()},
      {"turns about the vertical only", true, true, false, false, {0, 0, 1}},
      {"no camera service: stays as it is", true, false, true, false, {1, 0, 0}},
      {"the service's camera, not the main one", true, false, true, true, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine engine;
    engine::GameObject* cam = engine.world().CreateGameObject("Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 3, 10});
    if (c.service_exists) {
      engine::GameObject* side = engine.world().CreateGameObject("SideCamera");
      auto* side_cam = side->AddComponent<engine::Camera>();
      side_cam->depth = -1;  // not the main camera
      side->transform()->SetPosition({-10, 0, 0});
      engine.world().CreateGameObject("CameraSystem")->AddComponent<CameraSystem>()->current_camera =
          engine::Handle<engine::Camera>(side_cam);
    }
    engine::GameObject* sign = engine.world().CreateGameObject("Sign");
    // Facing +x differs from the result of every case in which the sign should turn, so one that
    // never moved cannot pass those.
    sign->transform()->SetEulerAngles({0, 90, 0});  // facing +x
    auto* look = sign->AddComponent<LookAtCamera>();
    look->is_forward_z = c.forward_z;
    look->is_only_y = c.only_y;
    look->is_use_camera_system = c.use_service;
    engine->StepFrames(1);
    const Vector3 f = sign->transform()->forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
  }
}

TEST(DonotDestory, KeepsARootThroughItsSceneUnloadingAndRefusesAChild) {
  test::TestEngine engine;
  engine::World& w = engine.world();
  engine::Scene* level = w.CreateScene("level");
  // Made active before anything is created, so the objects below belong to the scene that is
  // unloaded later.
  w.SetActiveScene(level);
  engine::GameObject* kept = w.CreateGameObject("Kept");
  engine::GameObject* kept_child = w.CreateGameObject("KeptChild", kept->transform());
  kept->AddComponent<DonotDestory>();
  engine::GameObject* parent = w.CreateGameObject("Parent");
  // The component sits on a child here. Its root, Parent, is not kept, so both go down with the
  // level.
  w.CreateGameObject("Inner", parent->transform())->AddComponent<DonotDestory>();
  // The components get a frame to take effect before their scene is unloaded.
  engine->StepFrames(1);
  // Handles turn false once their object is destroyed, while the raw pointers would be left
  // dangling after the unload.
  const engine::Handle<engine::GameObject> kept_h(kept), child_h(kept_child), parent_h(parent);
  w.UnloadScene(level);
  engine->StepFrames(2);
  EXPECT_TRUE(kept_h);
  EXPECT_TRUE(child_h);
  EXPECT_EQ(kept->scene()->name, engine::World::kDontDestroyOnLoad);
  EXPECT_FALSE(parent_h) << "a DonotDestory below the root keeps nothing";
}

TEST(NoDrawingRayCast, TakesHitsAndDrawsNothing) {
  test::TestEngine engine;
  engine::Screen::SetSize(1080, 1920);
  engine::Canvas* canvas = test::MakeCanvas("Canvas");
  engine::GameObject* area = test::MakeElement(canvas->transform(), "TouchArea", {0, 0}, {200, 200});
  auto* touch = area->AddComponent<NoDrawingRayCast>();
  // (540, 960) is the middle of the 1080 by 1920 screen, where the 200 by 200 area is centred.
  EXPECT_EQ(engine::RaycastUi({540, 960}), touch);
  engine::UiDrawList list;
  engine::BuildUiDrawList(list);
  // The area is the only element on the canvas, so the whole draw list must stay empty although
  // the same element has just taken a hit.
  EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
