#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

namespace {
/// A panel that records the parameter maps it is shown with.
class PromptPanel : public UIItem {
 public:
  ParamMap last_param;
  void ShowItem(const ParamMap& param) override {
    last_param = param;
    UIItem::ShowItem(param);
  }
};

struct Ui {
  test::TestEngine engine;
  engine::TweenManager tweens{*engine};
  UISystem* ui;
  engine::Canvas* canvas;
  Ui() {
    engine::Screen::SetSize(1080, 1920);
    ui = engine.world().CreateGameObject("UISystem")->AddComponent<UISystem>();
    canvas = test::MakeCanvas("Canvas");
  }
  template <class T = UIItem>
  T* Panel(const std::string& name) {
    engine::GameObject* g = test::MakeElement(canvas->transform(), name, {0, 0}, {1080, 1920});
    T* item = g->AddComponent<T>();
    item->OnBuildUI();
    return item;
  }
  float X(UIItem* p) { return p->transform()->position().x; }
};

TEST(UISystem, RegistersPanelsOnceAndFindsTheFirstByName) {
  Ui u;
  UIItem* home = u.Panel("home_panel");
  UIItem* twin = u.Panel("home_panel");
  u.ui->RegistUI(home);
  EXPECT_EQ(u.ui->ui_items.size(), 2u);
  EXPECT_EQ(u.ui->GetUI("home_panel"), home);
  EXPECT_NE(twin, home);
  EXPECT_EQ(u.ui->GetUI("none"), nullptr);
  EXPECT_EQ(home->rect_transform.Get(), home->game_object()->GetComponent<engine::RectTransform>());
  home->is_show_when_start = false;
  home->OnStart();
  EXPECT_FALSE(home->game_object()->active_self());
  home->ShowItem();
  EXPECT_TRUE(home->game_object()->active_self());
}

TEST(UIItem, HideWithACallbackAndDelayedHideOnScaledTime) {
  Ui u;
  UIItem* panel = u.Panel("victory_panel");
  bool called = false;
  auto param = std::make_shared<std::map<std::string, Variant>>();
  panel->HideItem(param);  // a map without "hide_callback" only hides
  EXPECT_FALSE(panel->game_object()->active_self());
  panel->ShowItem();
  (*param)["hide_callback"] = Variant::Box(std::make_shared<HideCallback>([&] { called = true; }));
  panel->HideItem(param);
  EXPECT_TRUE(called);
  (*param)["hide_callback"] = Variant("not a callback");
  EXPECT_THROW(panel->HideItem(param), std::invalid_argument);
  EXPECT_FALSE(panel->game_object()->active_self()) << "hidden before the bad entry is read";

  panel->ShowItem();
  panel->DelayHideItem(1.0f, nullptr);
  u.engine->StepFrames(59);
  EXPECT_TRUE(panel->game_object()->active_self());
  u.engine->StepFrames(2);
  EXPECT_FALSE(panel->game_object()->active_self());
}

TEST(UISystem, IsInputOKShowsThePromptForBlankText) {
  Ui u;
  auto* prompt = u.Panel<PromptPanel>("tip_panel");
  prompt->HideItem();
  auto* input = test::MakeElement(u.canvas->transform(), "name", {0, 0}, {300, 80})->AddComponent<engine::InputField>();
  input->SetText("  \t ");
  EXPECT_FALSE(u.ui->IsInputOK(input, "Name?", "tip_panel"));
  EXPECT_TRUE(prompt->game_object()->active_self());
  ASSERT_TRUE(prompt->last_param);
  EXPECT_EQ(prompt->last_param->at("text_title").AsString(), "Name?");
  EXPECT_EQ(prompt->last_param->at("btn_ok").AsString(), "show");
  input->SetText(" ok ");
  EXPECT_TRUE(u.ui->IsInputOK(input, "Name?", "tip_panel"));
}

TEST(UISystem, SwitchSlidesBothPanelsAndAQuickSecondSwitchLeavesOneShown) {
  Ui u;
  UIItem* a = u.Panel("home_panel");
  UIItem* b = u.Panel("game_panel");
  b->HideItem();
  u.ui->SwitchUI("home_panel", "game_panel", nullptr);
  EXPECT_TRUE(b->game_object()->active_self());
  EXPECT_FLOAT_EQ(u.X(b), 1620.0f);
  u.engine->StepFrames(19);  // 0.316 s
  EXPECT_NEAR(u.X(a), -540.0f, 0.01f);
  EXPECT_NEAR(u.X(b), 540.0f, 0.01f);
  EXPECT_FALSE(a->game_object()->active_self()) << "the outgoing panel hides when its slide ends";

  // Back again, and forth again before the first slide is over: one panel must end up shown.
  u.ui->SwitchUIBack("game_panel", "home_panel", nullptr);
  u.engine->StepFrames(5);
  u.ui->SwitchUI("home_panel", "game_panel", nullptr);
  u.engine->StepFrames(30);
  EXPECT_TRUE(b->game_object()->active_self());
  EXPECT_FALSE(a->game_object()->active_self());
  EXPECT_NEAR(u.X(b), 540.0f, 0.01f);

  u.ui->SwitchUI("home_panel", "missing", nullptr);  // does nothing
  EXPECT_TRUE(b->game_object()->active_self());
}

TEST(UISystem, IsPointerOverUIIgnoresNamedElements) {
  Ui u;
  test::MakeImage(u.canvas->transform(), "wheel", {0, 0}, {200, 200});
  const engine::Vector2 centre{540, 960};
  EXPECT_TRUE(u.ui->IsPointerOverUI(centre, {}));
  EXPECT_FALSE(u.ui->IsPointerOverUI(centre, {"wheel"}));
  EXPECT_FALSE(u.ui->IsPointerOverUI({10, 10}, {}));
}

TEST(UIItemInfo, NamedElementsFirstMatchOrNull) {
  Ui u;
  auto* info = u.engine.world().CreateGameObject("info")->AddComponent<CommonUIInfo>();
  engine::Image* first = test::MakeImage(u.canvas->transform(), "i1", {0, 0}, {10, 10});
  engine::Image* second = test::MakeImage(u.canvas->transform(), "i2", {0, 0}, {10, 10});
  info->images = {{"icon", first}, {"icon", second}};
  EXPECT_EQ(info->GetImage("icon"), first);
  EXPECT_EQ(info->GetImage("Icon"), nullptr);
  EXPECT_EQ(info->GetInput("none"), nullptr);
}
}  // namespace
