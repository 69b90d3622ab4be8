#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiDrawList.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"
#include "tests/support/VecNear.h"

using namespace engine;
using test::MakeCanvas;
using test::MakeElement;
using test::MakeImage;

namespace {

class UiTest : public testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(1080, 1920); }
  void TearDown() override { Screen::SetSize(1080, 1920); }
  test::TestEngine engine_;
};

TEST_F(UiTest, CanvasScalesTheReferenceLayoutToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
    bool fit = false;
  };
  const Case cases[] = {
      {1080, 1920, 0.0f, 1.0f},     // the reference itself
      {540, 960, 0.0f, 0.5f},       // a smaller phone of the same shape
      {1080, 2400, 0.0f, 1.0f},     // a taller phone, matching width: more room vertically
      {1080, 2400, 1.0f, 1.25f},    // the same, matching height
      {1920, 1080, 0.5f, 1.0f},     // landscape, blended in log space: sqrt(16/9 * 9/16)
      {1080, 2400, 1.0f, 1.0f, true},  // fitting the reference: the width decides on a taller screen
      {720, 1100, 0.0f, 1100 / 1920.0f, true},  // and the height on a wider one
  };
  Canvas* canvas = MakeCanvas("Canvas");
  auto* corner = MakeElement(canvas->transform(), "Corner", {0, 0}, {200, 100})->GetComponent<RectTransform>();
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetAnchoredPosition({-20, -40});
  auto* stretch = MakeElement(canvas->transform(), "Stretch", {0, 0}, {-100, 0})->GetComponent<RectTransform>();
  stretch->SetAnchors({0, 0}, {1, 0});
  stretch->SetPivot({0.5f, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    canvas->match_width_or_height = c.match;
    canvas->fit_reference = c.fit;
    Screen::SetSize(c.w, c.h);
    Canvas::RefreshAll();
    EXPECT_NEAR(canvas->scale_factor(), c.scale, 1e-4f);
    const Rect r = canvas->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.width * c.scale, c.w, 0.01f);
    EXPECT_NEAR(r.height * c.scale, c.h, 0.01f);
    // The pinned corner keeps its margins in reference units, scaled to pixels.
    const Vector3 p = corner->transform()->position();
    EXPECT_TRUE(test::VecNear({p.x, p.y}, {c.w - 20 * c.scale, c.h - 40 * c.scale}, 0.01f));
    EXPECT_TRUE(test::VecNear(corner->anchored_position(), {-20, -40}, 0.01f));
    // The stretched bar spans the screen less 50 units each side.
    Vector2 k[4];
    stretch->GetWorldCorners(k);
    EXPECT_NEAR(k[0].x, 50 * c.scale, 0.01f);
    EXPECT_NEAR(k[3].x, c.w - 50 * c.scale, 0.01f);
  }
}

TEST_F(UiTest, TransformFollowsTheRectangleAndRotationTurnsAboutThePivot) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeElement(canvas->transform(), "Panel", {100, -200}, {400, 400});
  auto* wheel = MakeImage(panel->transform(), "Wheel", {0, 0}, {300, 300});
  // Pivot at the centre: world position is the screen centre of the element.
  const Vector3 p = wheel->transform()->position();
  EXPECT_TRUE(test::VecNear({p.x, p.y}, {640, 760}, 0.01f));
  EXPECT_TRUE(test::VecNear(wheel->rect_transform()->WorldCenter(), {640, 760}, 0.01f));
  wheel->transform()->SetLocalEulerAngles({0, 0, 45});
  EXPECT_TRUE(test::VecNear(wheel->rect_transform()->WorldCenter(), {640, 760}, 0.01f));
  // Rotated 45°, the square's corner region is off the shape and the edge midpoint's diagonal is on.
  EXPECT_FALSE(wheel->rect_transform()->ContainsScreenPoint({640 + 145, 760 + 145}));
  EXPECT_TRUE(wheel->rect_transform()->ContainsScreenPoint({640 + 200, 760}));
  // Moving the transform directly is seen as a new anchored position.
  wheel->transform()->SetLocalPosition({10, 20, 0});
  EXPECT_TRUE(test::VecNear(wheel->rect_transform()->anchored_position(), {10, 20}, 0.01f));
  // A bottom-left pivot puts the world position at that corner.
  auto* rt = panel->GetComponent<RectTransform>();
  rt->SetPivot({0, 0});
  const Vector3 q = panel->transform()->position();
  EXPECT_TRUE(test::VecNear({q.x, q.y}, {640, 760}, 0.01f));
  EXPECT_TRUE(test::VecNear(rt->WorldCenter(), {840, 960}, 0.01f));
}

TEST_F(UiTest, RaycastFindsTheTopmostTargetAndCoversBlockWhatLiesUnder) {
  // Two canvases over one point, each with a stack of siblings; the table switches parts off and
  // expects the top hit.
  Canvas* low = MakeCanvas("Low", 0);
  Canvas* high = MakeCanvas("High", 5);
  Image* back = MakeImage(low->transform(), "Back", {0, 0}, {1080, 1920});
  Image* low_front = MakeImage(low->transform(), "LowFront", {0, 0}, {300, 300});
  GameObject* panel = MakeElement(high->transform(), "Panel", {0, 0}, {600, 600});
  auto* group = panel->AddComponent<CanvasGroup>();
  Image* panel_bg = panel->AddComponent<Image>();
  Image* button = MakeImage(panel->transform(), "Button", {0, 0}, {200, 100});
  Image* label = MakeImage(button->transform(), "Label", {0, 0}, {150, 60});
  const Vector2 centre{540, 960};

  struct Case {
    const char* what;
    std::function<void()> set;
    Graphic* expected;
  };
  const Case cases[] = {
      {"child of the last sibling of the highest canvas", [] {}, label},
      {"label not a target: its parent", [&] { label->raycast_target = false; }, button},
      {"button scaled to zero: the panel", [&] { button->transform()->SetLocalScale({0, 0, 1}); }, panel_bg},
      {"button inactive: the panel", [&] { button->game_object()->SetActive(false); }, panel_bg},
      {"alpha 0 still hits", [&] { group->alpha = 0; }, label},
      {"group not blocking: through to the lower canvas", [&] { group->blocks_raycasts = false; }, low_front},
      {"panel inactive and lower front off", [&] {
         panel->SetActive(false);
         low_front->SetEnabled(false);
       }, back},
      {"lower canvas sorted above", [&] { low->sort_order = 10; }, low_front},
      {"a disabled canvas takes no hits", [&] { high->SetEnabled(false); }, low_front},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset to the full stack, then apply this case.
    for (Graphic* g : std::initializer_list<Graphic*>{back, low_front, panel_bg, button, label}) {
      g->raycast_target = true;
      g->SetEnabled(true);
      g->game_object()->SetActive(true);
      g->transform()->SetLocalScale(Vector3::One());
    }
    panel->SetActive(true);
    group->alpha = 1;
    group->blocks_raycasts = true;
    low->sort_order = 0;
    high->SetEnabled(true);
    c.set();
    Graphic* hit = RaycastUi(centre);
    EXPECT_EQ(hit, c.expected) << (hit ? hit->game_object()->Path() : "nothing");
  }
  EXPECT_EQ(RaycastUi({5, 5}), back);  // only the full-screen back reaches the corner
  // With the last case's state (upper canvas off), everything under the point, top first.
  EXPECT_EQ(RaycastUiAll(centre), (std::vector<Graphic*>{low_front, back}));
}

TEST_F(UiTest, DrawListFollowsCanvasAndHierarchyOrderWithGroupAlphaAndFill) {
  Canvas* top = MakeCanvas("Top", 1);
  Canvas* bottom = MakeCanvas("Bottom", 0);
  Image* over = MakeImage(top->transform(), "Over", {0, 0}, {100, 100}, Color::Red());
  GameObject* panel = MakeElement(bottom->transform(), "Panel", {0, 0}, {400, 400});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* under = MakeImage(panel->transform(), "Under", {0, 0}, {200, 100}, Color(0, 1, 0, 0.8f));
  under->fill_method = FillMethod::Horizontal;
  under->fill_amount = 0.25f;
  Image* faded = MakeImage(panel->transform(), "Faded", {0, 0}, {10, 10});
  faded->color.a = 0;
  UiDrawList list;
  BuildUiDrawList(list);
  ASSERT_EQ(list.vertices.size(), 12u);  // two quads: the transparent one is left out
  EXPECT_FLOAT_EQ(list.vertices[0].color.g, 1.0f);
  EXPECT_NEAR(list.vertices[0].color.a, 0.4f, 1e-6f);
  // A quarter of 200 wide from the left edge at x 440.
  float max_x = 0;
  for (int i = 0; i < 6; ++i) max_x = std::max(max_x, list.vertices[i].x);
  EXPECT_NEAR(max_x, 490.0f, 0.01f);
  EXPECT_FLOAT_EQ(list.vertices[6].color.r, 1.0f);
  (void)over;

  // Faded out whole, the panel still shows an element whose own group ignores its parents.
  panel->GetComponent<CanvasGroup>()->alpha = 0;
  GameObject* badge = MakeElement(panel->transform(), "Badge", {0, 0}, {50, 50});
  badge->AddComponent<CanvasGroup>()->ignore_parent_groups = true;
  MakeImage(badge->transform(), "Shown", {0, 0}, {50, 50}, Color(0, 0, 1, 1));
  BuildUiDrawList(list);
  ASSERT_EQ(list.vertices.size(), 12u) << "the top canvas's quad and the badge's";
  EXPECT_FLOAT_EQ(list.vertices[0].color.b, 1.0f);
  EXPECT_FLOAT_EQ(list.vertices[0].color.a, 1.0f);
}

}  // namespace

namespace {
TEST_F(UiTest, ARotatedImageIsDrawnTurnedAboutItsPivot) {
  struct Case {
    Vector2 pivot;
    float degrees;  // about (0, 0, -1): clockwise on screen
    Vector2 top_left;  // where the image's top-left corner lands, screen pixels
  };
  // A 200 × 100 image placed with its pivot at the screen's centre (540, 960).
  const Case cases[] = {
      {{0.5f, 0.5f}, 0, {440, 1010}},
      {{0.5f, 0.5f}, 90, {590, 1060}},   // a quarter turn clockwise about the centre
      {{0.5f, 0.5f}, 180, {640, 910}},
      {{0, 0}, 90, {640, 960}},          // about the lower-left corner
  };
  Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage(canvas->transform(), "Wheel", {0, 0}, {200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees about pivot " << c.pivot.x << "," << c.pivot.y);
    image->rect_transform()->SetPivot(c.pivot);
    image->transform()->SetLocalRotation(Quaternion::AngleAxis(c.degrees, {0, 0, -1}));
    UiDrawList list;
    BuildUiDrawList(list);
    ASSERT_EQ(list.vertices.size(), 6u);
    // The quad's second corner is the image's top left (texture v = 1, u = 0).
    EXPECT_EQ(list.vertices[1].u, 0.0f);
    EXPECT_EQ(list.vertices[1].v, 1.0f);
    EXPECT_TRUE(test::VecNear({list.vertices[1].x, list.vertices[1].y}, c.top_left, 0.01f));
  }
}
}  // namespace
