/*
 * Checks the progress bar from two sides: the controller that looks up the required share of a
 * level, and the UI controller that places the red line, fills the bar and fades it. Bar builds
 * the UI by hand, 412 units wide, so expected positions follow from share * 412 - 206. A lookup on
 * the controller also moves the line on the bar. The last test loads the game's own template
 * instead of the hand-made objects.
 */
#include <gtest/gtest.h>

#include "EndPointProgress/EndPointProgressController.h"
#include "EndPointProgress/EndPointProgressUIController.h"
#include "engine/json/Json.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

namespace {
struct Bar {
  test::TestEngine engine;
  engine::TweenManager& tweens = engine->tweens();
  EndPointProgressUIController* ui;
  engine::GameObject* root;
  Bar() {
    engine::Canvas* canvas = test::MakeCanvas("Canvas");
    root = test::MakeElement(canvas->transform(), "endPointProgressUI", {0, 0}, {412, 40});
    auto* group = root->AddComponent<engine::CanvasGroup>();
    engine::Image* fill = test::MakeImage(root->transform(), "bar_02", {0, 0}, {412, 40});
    auto* line = test::MakeElement(root->transform(), "redLine", {0, 7}, {4, 40})->GetComponent<engine::RectTransform>();
    auto* marker = test::MakeElement(root->transform(), "P", {0, 30}, {20, 20})->GetComponent<engine::RectTransform>();
    engine::GameObject* host = engine.world().CreateGameObject("EndPointProgress");
    // The host stays inactive until its references are set, because enabling it already hides
    // endPointProgressUI and so needs that field filled.
    host->SetActive(false);
    ui = host->AddComponent<EndPointProgressUIController>();
    ui->endPointProgressUI = root;
    ui->endPointProgressUICanvasGroup = group;
    ui->bar_02 = fill;
    ui->redLine = line;
    ui->P = marker;
    host->SetActive(true);
  }
};

TEST(EndPointProgressController, RequiredSharePerLevelWithTheFirstEntryWinning) {
  Bar b;
  auto* c = b.engine.world().CreateGameObject("controller")->AddComponent<EndPointProgressController>();
  // Level 1 is listed twice on purpose: 0.8 must win over the later 0.6, while level 2 has no
  // entry and takes the default.
  engine::ReadJson(R"({"defaultProgress": 0.85, "progressList": [{"level": 1, "progress": 0.8}, {"level": 1, "progress": 0.6}]})",
                   c->shares, "shares.json");
  EXPECT_FLOAT_EQ(c->GetProgress(1), 0.8f);
  EXPECT_FLOAT_EQ(c->GetProgress(2), 0.85f);
  // The field holds the result of the latest lookup, here level 2, so the order of the two calls
  // above matters for this check and the next.
  EXPECT_FLOAT_EQ(c->progress, 0.85f);
  EXPECT_NEAR(b.ui->redLine->anchored_position().x, 0.85f * 412 - 206, 1e-3f) << "the red line follows";
  c->RandomAddPoint();
  ASSERT_EQ(c->randomPointList.size(), 200u);
  for (const auto& p : c->randomPointList) {
    EXPECT_GE(p.x, -0.5f);
    EXPECT_LE(p.y, 0.5f);
  }
}

TEST(EndPointProgressUIController, RedLinePlacement) {
  Bar b;
  // Shares are clamped to 0..1 before placement: 0.9 gives 370.8 - 206 = 164.8, while 1.5 counts
  // as 1 and lands on the right end at 206.
  const std::pair<float, float> table[] = {{0.9f, 164.8f}, {1.5f, 206}, {-0.2f, -206}, {0, -206}, {0.5f, 0}};
  for (auto [share, x] : table) {
    b.ui->SetRedLinePoint(share);
    EXPECT_NEAR(b.ui->redLine->anchored_position().x, x, 1e-3f) << share;
    EXPECT_NEAR(b.ui->P->anchored_position().x, x, 1e-3f) << share;
  }
  // Only x may change; 7 and 30 are the heights the fixture gave the two elements.
  EXPECT_NEAR(b.ui->redLine->anchored_position().y, 7, 1e-3f) << "vertical position kept";
  EXPECT_NEAR(b.ui->P->anchored_position().y, 30, 1e-3f);
}

TEST(EndPointProgressUIController, ShowsFillsAndFadesOutAndAShowStopsAFadeOut) {
  Bar b;
  EXPECT_FALSE(b.root->active_self()) << "enabling hides the bar";
  // The bar stays hidden up to and including 0.1; the next value, 0.2, is the first here to show
  // it.
  for (float p : {0.0f, 0.05f, 0.1f}) {
    b.ui->GetProgress(p);
    EXPECT_FALSE(b.ui->isShowUI) << p;
  }
  b.ui->GetProgress(0.2f);
  EXPECT_TRUE(b.root->active_self());
  // Progress arrives as a percentage and the fill is a fraction, so 0.2 becomes 0.002.
  EXPECT_FLOAT_EQ(b.ui->bar_02->fill_amount, 0.002f);
  b.engine->StepSeconds(0.6);
  EXPECT_FLOAT_EQ(b.ui->endPointProgressUICanvasGroup->alpha, 1.0f);
  b.ui->GetProgress(0.05f);
  EXPECT_FALSE(b.ui->isShowUI);
  // A fifth of a second is too short for the fade-out to finish, so the object is still active
  // although isShowUI is already false.
  b.engine->StepSeconds(0.2);
  EXPECT_TRUE(b.root->active_self()) << "fading";
  // Shown again halfway through the fade-out: the bar must stay up.
  b.ui->GetProgress(50);
  // One second outlasts the rest of the interrupted fade, so a fade-out left running would have
  // hidden the bar by now.
  b.engine->StepSeconds(1.0);
  EXPECT_TRUE(b.root->active_self());
  EXPECT_FLOAT_EQ(b.ui->endPointProgressUICanvasGroup->alpha, 1.0f);
  b.ui->GetProgress(0);
  b.engine->StepSeconds(0.6);
  EXPECT_FALSE(b.root->active_self());
}
}  // namespace

#include "EndPointProgress/EndPointProgressClasses.h"
#include "engine/scene/Template.h"

namespace {
TEST(EndPointProgressController, TheShippedTemplateCarriesTheJitterTableAndTheShares) {
  test::TestEngine engine;
  engine::AssetStore& store = engine->assets();
  // The scene kinds and the component classes are registered before the template is instantiated,
  // since it is built from their names.
  engine::RegisterSceneKinds(store);
  RegisterEndPointProgressClasses();
  engine::GameObject* g = engine::InstantiateKey("templates/end_point_progress_controller.json");
  auto* c = g->GetComponent<EndPointProgressController>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->randomPointList.size(), 200u);
  for (const auto& p : c->randomPointList) {
    EXPECT_TRUE(p.x >= -0.5f && p.x <= 0.5f && p.y >= -0.5f && p.y <= 0.5f);
  }
  EXPECT_FLOAT_EQ(c->GetProgress(1), 0.8f);
  EXPECT_FLOAT_EQ(c->GetProgress(7), 0.9f);
  // The expected value is read from the loaded data, so the default share can be retuned without
  // touching this line.
  EXPECT_FLOAT_EQ(c->GetProgress(500), c->shares.defaultProgress);
}
}  // namespace
