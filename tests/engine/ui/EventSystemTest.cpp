/*
 * Sends presses, moves and releases through a test engine's input and checks which UI elements
 * hear of them and in what order. The fixture builds an EventSystem and one canvas with a labelled
 * button at the centre of a 1080 x 1920 screen, whose listeners write to a shared log. Tests add
 * elements, steer pointers and read that log or a list of their own. Positions are screen pixels
 * with y growing upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"
#include "tests/support/UiDriver.h"

using namespace engine;
using test::MakeCanvas;
using test::MakeElement;
using test::MakeImage;

namespace {

// Counts calls of a method bound in data.
class ClickProbe final : public Component {
 public:
  std::string_view TypeName() const override { return "ClickProbe"; }
  std::vector<std::string> hits;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    // Publishes the name that data uses to call in; std::get throws if the bound argument holds
    // anything but a string.
    v.Method("Hit", [this](const MethodArg& a) { hits.push_back(std::get<std::string>(a)); });
    return parents;
  }
};

class EventSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    RegisterUiClasses();
    ClassRegistry::Register<ClickProbe>("ClickProbe");
    engine_.world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    canvas_ = MakeCanvas("Menu");
    button_img_ = MakeImage(canvas_->transform(), "Play", {0, 0}, {300, 120});
    button_ = button_img_->game_object()->AddComponent<Button>();
    // The label covers the button's centre, so a press aimed there hits the label first.
    MakeImage(button_img_->transform(), "Label", {0, 0}, {200, 60});
    button_->on_click.AddListener([this] { log_.push_back("first"); });
    button_->on_click.AddListener([this] { log_.push_back("second"); });
  }
  test::TestEngine engine_;
  test::UiDriver ui_{*engine_};
  Canvas* canvas_ = nullptr;
  Image* button_img_ = nullptr;
  Button* button_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
  // The label child takes the hit; the button, its nearest handling ancestor, gets the click.
  ui_.Press("Menu", "Play");
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second"}));

  log_.clear();
  ui_.Down({540, 960});
  ui_.Up({10, 10});  // released elsewhere
  EXPECT_TRUE(log_.empty());

  button_->interactable = false;
  ui_.Press("Menu", "Play");
  button_->interactable = true;
  auto* group = canvas_->game_object()->AddComponent<CanvasGroup>();
  group->interactable = false;
  ui_.Press("Menu", "Play");
  // The log has stayed empty since the release elsewhere, so one check covers both the button
  // switched off and its group switched off.
  EXPECT_TRUE(log_.empty());

  // Alpha 0 changes nothing about input.
  group->interactable = true;
  group->alpha = 0;
  ui_.Press("Menu", "Play");
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(EventSystemTest, BoundCallbacksRunAfterListenersAndErrorsDoNotStopTheRest) {
  auto* probe = engine_.world().CreateGameObject("Probe")->AddComponent<ClickProbe>();
  PersistentCall call;
  call.target = probe->game_object();
  call.component = "ClickProbe";
  call.method = "Hit";
  call.arg = std::string("play");
  button_->on_click_calls.calls.push_back(call);
  button_->on_click.AddListener([]() { throw std::runtime_error("boom"); });
  button_->on_click.AddListener([this] { log_.push_back("after"); });
  test::LogCapture logs;
  // The thrown error is expected, so it is kept off stderr; the setting is static, not tied to
  // this test's engine, and is put back below.
  Log::SetStderr(false);
  ui_.Press("Menu", "Play");
  Log::SetStderr(true);
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second", "after"}));
  EXPECT_EQ(probe->hits, (std::vector<std::string>{"play"}));
  EXPECT_TRUE(logs.Contains("boom", Log::Level::Error));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCarriesScreenPositions) {
  GameObject* wheel = MakeImage(canvas_->transform(), "Wheel", {0, -600}, {400, 400})->game_object();
  auto* trigger = wheel->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  auto note = [&](const char* what) {
    // The returned lambda outlives the call to note, so it copies the pointer what and refers to
    // the test's own seen.
    return [&seen, what](const PointerEventData& e) {
      seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
                     std::to_string(static_cast<int>(e.position.y)));
    };
  };
  trigger->AddListener(EventTriggerType::PointerDown, note("down"));
  trigger->AddListener(EventTriggerType::BeginDrag, note("begin"));
  trigger->AddListener(EventTriggerType::Drag, note("drag"));
  trigger->AddListener(EventTriggerType::EndDrag, note("end"));
  trigger->AddListener(EventTriggerType::PointerUp, note("up"));
  trigger->AddListener(EventTriggerType::PointerClick, note("click"));
  // The wheel sits 600 below the canvas centre: 960 - 600 = 360.
  const Vector2 c = ui_.CenterOf("Menu", "Wheel");
  EXPECT_EQ(c.x, 540);
  EXPECT_EQ(c.y, 360);

  struct Case {
    float move;  // pixels to the right, then back
    std::vector<std::string> expected;
  };
  // The pointer goes out by move and back to the centre. At 30 px the first move sends begin and a
  // drag together, the second another drag; as the release is over the wheel again, which is
  // itself the dragged element, the click still comes.
  const Case cases[] = {
      {6, {"down 540,360", "up 540,360", "click 540,360"}},  // under the 10 px threshold: a tap
      {30, {"down 540,360", "begin 570,360", "drag 570,360", "drag 540,360", "up 540,360", "click 540,360",
            "end 540,360"}},  // on release: up, click, then the drag's end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.move);
    seen.clear();
    ui_.Drag("Menu", "Wheel", {{k.move, 0}, {0, 0}});
    EXPECT_EQ(seen, k.expected);
  }
  // Up is sent to the pressed element even when released off it; the click is not.
  seen.clear();
  // The wheel spans y 160 to 560, so a release at 360 + 400 = 760 is off it.
  ui_.DragPath({c, {c.x, c.y + 400}});
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "up 540,760"), 1);
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("click", 0) == 0; }), 0);
  // The app losing the foreground mid-drag ends the press and the drag where the finger was, with no
  // click, and a finger lifted later elsewhere changes nothing.
  seen.clear();
  ui_.Down(c);
  ui_.Move({c.x + 30, c.y});
  engine_->SetFocus(false);
  // By the end of this frame the press is over: up and end carry 570, the last position moved to,
  // and the release at 600 adds nothing.
  engine_->StepFrame();
  ui_.Up({c.x + 60, c.y});
  engine_->SetFocus(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 540,360", "begin 570,360", "drag 570,360", "up 570,360", "end 570,360"}));
}

TEST_F(EventSystemTest, ADragOfAnAncestorTakesThePressFromAButton) {
  auto* scroll = canvas_->game_object()->AddComponent<EventTrigger>();
  int drags = 0;
  scroll->AddListener(EventTriggerType::Drag, [&](const PointerEventData&) { ++drags; });
  ui_.Drag("Menu", "Play", {{0, 50}, {0, 0}});
  EXPECT_EQ(drags, 2);
  // The pointer ends where it began, over the button, so the missing click comes from the drag and
  // not from the release point.
  EXPECT_TRUE(log_.empty());
}

TEST_F(EventSystemTest, PointerOverUiAndThePressHarnessRefusesCoveredElements) {
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  engine_->input().Push({PointerEvent::Type::Down, 3, {540, 960}});
  engine_->input().Push({PointerEvent::Type::Down, 4, {5, 5}});
  // Pushed events are handled when a frame is stepped. Pointer 3 is over the button, 4 over bare
  // canvas, and 9 was never pressed.
  engine_->StepFrame();
  EXPECT_TRUE(es->IsPointerOverUI(3));
  EXPECT_FALSE(es->IsPointerOverUI(4));
  EXPECT_FALSE(es->IsPointerOverUI(9));

  Canvas* popup = MakeCanvas("Popup", 10);
  MakeImage(popup->transform(), "Shade", {0, 0}, {1080, 1920}, Color(0, 0, 0, 0.5f));
  // Caught by hand because the message matters: it must name the element in the way, here the
  // full-screen Shade on the higher canvas.
  try {
    ui_.Press("Menu", "Play");
    FAIL() << "a covered button was pressed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Popup/Shade"), std::string::npos) << e.what();
  }
  EXPECT_THROW(ui_.Find("Menu", "Nothing"), std::runtime_error);
}

TEST_F(EventSystemTest, ToggleSliderAndInputFieldReportChanges) {
  auto* toggle = MakeImage(canvas_->transform(), "Sound", {0, 400}, {100, 100})->game_object()->AddComponent<Toggle>();
  std::vector<bool> states;
  toggle->on_value_changed.AddListener([&](bool on) { states.push_back(on); });
  ui_.Press("Menu", "Sound");
  ui_.Press("Menu", "Sound");
  EXPECT_EQ(states, (std::vector<bool>{true, false}));

  auto* slider = MakeImage(canvas_->transform(), "Volume", {0, -400}, {1000, 50})->game_object()->AddComponent<Slider>();
  slider->min_value = 0;
  slider->max_value = 10;
  slider->whole_numbers = true;
  std::vector<float> values;
  slider->on_value_changed.AddListener([&](float v) { values.push_back(v); });
  ui_.Drag("Menu", "Volume", {{250, 0}, {600, 0}});  // the bar spans x 40..1040
  // The press at the centre, x 540, gives 5; x 790 is 0.75 of the way, 7.5, rounded to 8; x 1140
  // lies past the end and is held at 10.
  EXPECT_EQ(values, (std::vector<float>{5, 8, 10}));

  GameObject* field = MakeImage(canvas_->transform(), "Name", {0, 600}, {600, 80})->game_object();
  auto* input = field->AddComponent<InputField>();
  input->text_component = MakeElement(field->transform(), "Shown", {0, 0}, {600, 80})->AddComponent<Text>();
  input->character_limit = 5;
  // Setting text from code obeys the limit too: seven letters are cut to five, and the linked Text
  // shows the result.
  input->SetText("Drivers");
  EXPECT_EQ(ui_.Text("Menu", "Shown"), "Drive");
}

}  // namespace
