/*
 * Checks UI panels and their service on a 1080 by 1920 screen: showing and hiding, sliding from
 * one panel to another, refusing blank input, pointer hits and element lookup by name. The Ui
 * fixture holds the engine, service and canvas, and its Panel method builds a full-screen panel
 * and registers it through OnBuildUI; one test calls RegistUI instead to cover panels without that
 * step. Slides and delayed hides advance only by StepFrames, at sixty frames to the second.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/Callback.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

namespace {
/// A panel that records the parameter maps it is shown with.
class PromptPanel : public UIItem {
 public:
  // Tests set this to null before a call, so a map found here afterwards must come from a new
  // ShowItem.
  ParamMap last_param;
  // Records the map, then still runs the base version, because the tests also check that the panel
  // becomes active.
  void ShowItem(const ParamMap& param) override {
    last_param = param;
    UIItem::ShowItem(param);
  }
};

struct Ui {
  test::TestEngine engine;
  engine::TweenManager& tweens = engine->tweens();
  UISystem* ui;
  engine::Canvas* canvas;
  Ui() {
    // The expected positions follow from this size: a centred panel has x = 1080 / 2 = 540, and
    // one waiting a full width to the right has 540 + 1080 = 1620.
    engine::Screen::SetSize(1080, 1920);
    ui = engine.world().CreateGameObject("UISystem")->AddComponent<UISystem>();
    canvas = test::MakeCanvas("Canvas");
  }
  // Runs OnBuildUI by hand, which registers the panel, so a later RegistUI on the same panel is a
  // repeat.
  template <class T = UIItem>
  T* Panel(const std::string& name) {
    engine::GameObject* g = test::MakeElement(canvas->transform(), name, {0, 0}, {1080, 1920});
    T* item = g->AddComponent<T>();
    item->OnBuildUI();
    return item;
  }
  // Reads the position on the screen, not the offset from the parent: a panel made at offset 0
  // gives 540.
  float X(UIItem* p) { return p->transform()->position().x; }
};

TEST(UISystem, RegistersPanelsOnceAndFindsTheFirstByName) {
  Ui u;
  UIItem* home = u.Panel("home_panel");
  UIItem* twin = u.Panel("home_panel");
  u.ui->RegistUI(home);
  // Panel has already registered both, so registering home again adds nothing, while twin counts
  // in spite of sharing the name: repeats are judged by panel, not by name.
  EXPECT_EQ(u.ui->ui_items.size(), 2u);
  EXPECT_EQ(u.ui->GetUI("home_panel"), home);
  EXPECT_NE(twin, home);
  EXPECT_EQ(u.ui->GetUI("none"), nullptr);
  EXPECT_EQ(home->rect_transform.Get(), home->game_object()->GetComponent<engine::RectTransform>());
  // The flag matters when OnStart runs; a later ShowItem shows the panel although the flag is
  // still false.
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
  // One map serves the whole test and is changed in place, so each HideItem sees whatever
  // "hide_callback" holds at that moment.
  auto param = std::make_shared<std::map<std::string, Variant>>();
  panel->HideItem(param);  // a map without "hide_callback" only hides
  EXPECT_FALSE(panel->game_object()->active_self());
  panel->ShowItem();
  (*param)["hide_callback"] = Variant::Box(std::make_shared<HideCallback>([&] { called = true; }));
  panel->HideItem(param);
  EXPECT_TRUE(called);
  // The framework's own callback type serves as well.
  struct Listener : engine::Component {
    int hides = 0;
    void OnHidden() { ++hides; }
  };
  auto* listener = u.engine.world().CreateGameObject("listener")->AddComponent<Listener>();
  panel->ShowItem();
  (*param)["hide_callback"] = Variant::Box(std::make_shared<Callback<void()>>(MakeCallback(listener, &Listener::OnHidden)));
  panel->HideItem(param);
  EXPECT_EQ(listener->hides, 1);
  EXPECT_FALSE(panel->game_object()->active_self());
  (*param)["hide_callback"] = Variant("not a callback");
  EXPECT_THROW(panel->HideItem(param), std::invalid_argument);
  EXPECT_FALSE(panel->game_object()->active_self()) << "hidden before the bad entry is read";

  panel->ShowItem();
  // At sixty frames a second, 59 frames fall just short of the one second delay and 61 go past it,
  // so the test does not depend on how frame 60 rounds. A null callback is accepted.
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
  // The last two texts are multi-byte UTF-8 sequences, which a check for single ASCII blanks would
  // take for real input.
  for (const char* blank : {"  \t ", "\xC2\xA0\xC2\xA0", "\xE3\x80\x80"}) {  // blanks, no-break, ideographic
    // Hiding the prompt and clearing its map in each round keeps the result for one blank text
    // from passing as the result for the next.
    prompt->HideItem();
    prompt->last_param = nullptr;
    input->SetText(blank);
    EXPECT_FALSE(u.ui->IsInputOK(input, "Name?", "tip_panel")) << testing::PrintToString(std::string(blank));
    EXPECT_TRUE(prompt->game_object()->active_self());
    ASSERT_TRUE(prompt->last_param);
    EXPECT_EQ(prompt->last_param->at("text_title").AsString(), "Name?");
    EXPECT_EQ(prompt->last_param->at("btn_ok").AsString(), "show");
  }
  // Blanks around real text are accepted; input is refused when nothing but blanks is left.
  input->SetText(" ok ");
  EXPECT_TRUE(u.ui->IsInputOK(input, "Name?", "tip_panel"));
  // The text must be blank here, since the prompt panel is needed only when input is refused.
  input->SetText(" ");
  try {
    u.ui->IsInputOK(input, "Name?", "no_such_panel");
    ADD_FAILURE() << "a missing prompt panel must raise";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_panel"), std::string::npos) << e.what();
  }
}

TEST(UISystem, SwitchSlidesBothPanelsAndAQuickSecondSwitchLeavesOneShown) {
  Ui u;
  UIItem* a = u.Panel("home_panel");
  UIItem* b = u.Panel("game_panel");
  b->HideItem();
  u.ui->SwitchUI("home_panel", "game_panel", nullptr);
  EXPECT_TRUE(b->game_object()->active_self());
  // Before any frame has run, the incoming panel already stands one screen width to the right of
  // its place.
  EXPECT_FLOAT_EQ(u.X(b), 1620.0f);
  u.engine->StepFrames(19);  // 0.316 s
  // The outgoing panel ends one width to the left, at 540 - 1080 = -540.
  EXPECT_NEAR(u.X(a), -540.0f, 0.01f);
  EXPECT_NEAR(u.X(b), 540.0f, 0.01f);
  EXPECT_FALSE(a->game_object()->active_self()) << "the outgoing panel hides when its slide ends";

  // Back again, and forth again before the first slide is over: one panel must end up shown.
  u.ui->SwitchUIBack("game_panel", "home_panel", nullptr);
  // Five frames are about 0.083 s, so the slide back is still running when the next switch starts.
  u.engine->StepFrames(5);
  u.ui->SwitchUI("home_panel", "game_panel", nullptr);
  // Half a second lets both slides finish. In the interrupted one game_panel was outgoing, so a
  // hide left over from it would leave no panel shown.
  u.engine->StepFrames(30);
  EXPECT_TRUE(b->game_object()->active_self());
  EXPECT_FALSE(a->game_object()->active_self());
  EXPECT_NEAR(u.X(b), 540.0f, 0.01f);

  u.ui->SwitchUI("home_panel", "missing", nullptr);  // does nothing
  EXPECT_TRUE(b->game_object()->active_self());
}

// The game's panels register themselves with RegistUI, so no rectangle is recorded for them.
TEST(UISystem, SwitchBetweenDirectlyRegisteredPanelsLeavesOnlyTheIncomingOneShown) {
  Ui u;
  UIItem* panels[2];
  const char* names[] = {"home_panel", "game_panel"};
  for (int i = 0; i < 2; ++i) {
    // Unlike Ui::Panel, this skips OnBuildUI, which leaves RegistUI as the panel's only
    // registration.
    panels[i] = test::MakeElement(u.canvas->transform(), names[i], {0, 0}, {1080, 1920})->AddComponent<UIItem>();
    u.ui->RegistUI(panels[i]);
  }
  panels[1]->HideItem();
  u.ui->SwitchUI("home_panel", "game_panel", nullptr);
  EXPECT_FLOAT_EQ(u.X(panels[1]), 1620.0f);
  u.engine->StepFrames(19);
  EXPECT_FALSE(panels[0]->game_object()->active_self());
  EXPECT_TRUE(panels[1]->game_object()->active_self());
  EXPECT_NEAR(u.X(panels[1]), 540.0f, 0.01f);
  // A panel with no rectangle at all has nothing to slide: it hides at once.
  auto* bare = u.engine.world().CreateGameObject("bare_panel")->AddComponent<UIItem>();
  u.ui->RegistUI(bare);
  // The incoming panel is still shown although the outgoing one cannot slide.
  u.ui->SwitchUI("bare_panel", "home_panel", nullptr);
  EXPECT_FALSE(bare->game_object()->active_self());
  EXPECT_TRUE(panels[0]->game_object()->active_self());
}

TEST(UISystem, IsPointerOverUIIgnoresNamedElements) {
  Ui u;
  test::MakeImage(u.canvas->transform(), "wheel", {0, 0}, {200, 200});
  // The middle of the screen is also the middle of the wheel, which covers x 440 to 640 and y 860
  // to 1060; the point 10, 10 used below lies outside it.
  const engine::Vector2 centre{540, 960};
  EXPECT_TRUE(u.ui->IsPointerOverUI(centre, {}));
  // The list names elements that do not count as a hit, so with the wheel listed nothing is left
  // under the pointer.
  EXPECT_FALSE(u.ui->IsPointerOverUI(centre, {"wheel"}));
  EXPECT_FALSE(u.ui->IsPointerOverUI({10, 10}, {}));
}

TEST(UIItemInfo, NamedElementsFirstMatchOrNull) {
  Ui u;
  auto* info = u.engine.world().CreateGameObject("info")->AddComponent<CommonUIInfo>();
  engine::Image* first = test::MakeImage(u.canvas->transform(), "i1", {0, 0}, {10, 10});
  engine::Image* second = test::MakeImage(u.canvas->transform(), "i2", {0, 0}, {10, 10});
  // Two entries share a name on purpose: the lookup takes the earlier one in list order and
  // compares case exactly.
  info->images = {{"icon", first}, {"icon", second}};
  EXPECT_EQ(info->GetImage("icon"), first);
  EXPECT_EQ(info->GetImage("Icon"), nullptr);
  EXPECT_EQ(info->GetInput("none"), nullptr);
}
}  // namespace
