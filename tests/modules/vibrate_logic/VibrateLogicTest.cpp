/*
 * Boots the shipped game without a device and judges vibration by the requests the haptics service
 * records. One test sends the shake messages directly and compares each request with the
 * configured list. The other works the tuning panel with a pointer and checks that an edited value
 * reaches the next vibration. Recorded requests add up over a test, so the counts are running
 * totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/World.h"
#include "engine/json/NumberText.h"
#include "engine/ui/Screen.h"
#include "modules/vibrate_logic/VibrateEditorUI.h"
#include "modules/vibrate_logic/VibrateLogic.h"
#include "runtime/MsgSystem.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiDriver.h"

namespace {
struct Shakes {
  // Members are initialised before this body runs, so the size is set once the game has booted and
  // before a test creates its UiDriver.
  Shakes() { engine::Screen::SetSize(1080, 1920); }
  test::GameBoot game{test::GameBoot::Shipped()};
  const std::vector<engine::HapticRequest>& heard() const { return game.services().haptics.requests(); }
};

TEST(VibrateLogic, EachMessagePlaysItsConfiguredPatternAndTheSwitchSilencesThem) {
  Shakes s;
  ASSERT_NE(VibrateLogic::instance, nullptr);
  ASSERT_EQ(VibrateLogic::instance->vibrate_configs.size(), 4u);
  // Five messages, four requests: OpenNoShake has no configured pattern and plays nothing. The
  // other four are sent in the order of the list, which lets the loop below compare request i with
  // entry i.
  for (const char* m : {"OpenGearShake", "OpenCrashShake", "OpenDestinationShake", "OpenCashShake", "OpenNoShake"})
    MsgSystem::instance->SendMsg(m, nullptr);
  ASSERT_EQ(s.heard().size(), 4u);
  const auto& configs = VibrateLogic::instance->vibrate_configs;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.heard()[i].amplitude, configs[i].amplitude) << configs[i].name;
    EXPECT_EQ(s.heard()[i].frequency, configs[i].frequency) << configs[i].name;
    EXPECT_EQ(s.heard()[i].duration, configs[i].duration) << configs[i].name;
    EXPECT_EQ(s.heard()[i].delivered_to, "") << "no device in a headless run";
  }
  EXPECT_EQ(configs[1].name, "CrashShake");
  VibrateLogic::instance->SetVibrateOn(false);
  MsgSystem::instance->SendMsg("OpenCrashShake", nullptr);
  // A message sent while the switch is off is dropped, not kept for later: the total of 6 further
  // down is these 4 plus the two entries of the last message.
  EXPECT_EQ(s.heard().size(), 4u);
  VibrateLogic::instance->SetVibrateOn(true);
  // Two entries of one name both play, in list order.
  VibrateLogic::instance->vibrate_configs.push_back({"CrashShake", 0.2f, 0.1f, 1.5f});
  MsgSystem::instance->SendMsg("OpenCrashShake", nullptr);
  ASSERT_EQ(s.heard().size(), 6u);
  // configs refers to the live list, which now has a fifth entry. Request 4 comes from the older
  // CrashShake at index 1, and request 5 from the added one, known by its duration of 1.5.
  EXPECT_EQ(s.heard()[4].amplitude, configs[1].amplitude);
  EXPECT_EQ(s.heard()[5].duration, 1.5f);
}

// The tuning panel through the player's own pointer: open it, move a slider, try the vibration.
TEST(VibrateEditorUI, ASliderChangesTheNextVibrationOfItsName) {
  Shakes s;
  ASSERT_TRUE(s.game.StepUntilCoverLifted()) << "the first level's loading cover lifts";
  test::UiDriver ui(s.game.engine());
  auto* editor = s.game.world().FindGameObject("vibrate_editor")->GetComponent<VibrateEditorUI>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(ui.Active("vibrate_editor", "panel"));
  editor->ShowVibrate();
  EXPECT_TRUE(ui.Active("vibrate_editor", "panel"));
  // A copy, so the values compared below stay those the panel opened with.
  const VibrateConfig gear = *editor->GetVibrate("GearShake");
  EXPECT_EQ(ui.Text("vibrate_editor", "panel/gear/amplitude/value"), engine::FormatFixed(gear.amplitude, 3));
  EXPECT_EQ(ui.Text("vibrate_editor", "panel/cash/duration/value"),
            engine::FormatFixed(editor->GetVibrate("CashShake")->duration, 3));
  EXPECT_FLOAT_EQ(editor->gear_slider[1]->value(), gear.frequency);

  // The press lands at the middle of the track: half of 0..2 is 1.0, and the fill shows the same
  // value as a share, 1.0 / 2 = 0.5.
  ui.Press("vibrate_editor", "panel/crash/duration/slider");  // the middle of 0..2 s
  EXPECT_NEAR(editor->GetVibrate("CrashShake")->duration, 1.0f, 0.01f);
  EXPECT_EQ(ui.Text("vibrate_editor", "panel/crash/duration/value"),
            engine::FormatFixed(editor->GetVibrate("CrashShake")->duration, 3));
  EXPECT_NEAR(ui.Fill("vibrate_editor", "panel/crash/duration/slider/fill"), 0.5f, 0.01f);
  ui.Press("vibrate_editor", "panel/crash/try");
  ASSERT_FALSE(s.heard().empty());
  // The last request is the one the try button made; the game may have asked for others before it.
  EXPECT_NEAR(s.heard().back().duration, 1.0f, 0.01f);

  DockrunSaveSystem::instance->point_offset = 1.25f;
  // The label is brought up to date by the frame, not by the assignment, so one step has to pass
  // before it is read.
  s.game.engine().StepFrame();
  EXPECT_EQ(ui.Text("vibrate_editor", "panel/point_offset"), "offset:1.250");
  engine::NullAudioBackend& sound = *s.game.services().audio.recorder();
  // Drops the sounds of the earlier presses and of the game, so that the one event counted below
  // is the click of the close button.
  sound.Clear();
  ui.Press("vibrate_editor", "panel/close");
  EXPECT_FALSE(ui.Active("vibrate_editor", "panel"));
  ASSERT_EQ(sound.events().size(), 1u) << "its buttons click";
  EXPECT_EQ(sound.events()[0].clip, "sounds/click.wav");
  EXPECT_FALSE(editor->show_vibrate_enabled);
}
}  // namespace
