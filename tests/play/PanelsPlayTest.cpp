// The game's panels played from boot: the victory, defeat, durability, unlock, bonus, settings,
// in-game and teaching panels and the rating request, reached by driving and pressed as a player
// presses them, and their buttons' layout on phone screens and resized windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "modules/unlock_vehicle/VehicleMallController.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr const char* kRecorded[] = {"game_win", "game_defeat", "build_before", "open_truck_unlock",
                                     "close_truck_unlock", "OnSwitchSkin"};

test::PlayHarness Play(int level, const std::string& save_dir = {}) {
  return test::PlayHarness(level, {std::begin(kRecorded), std::end(kRecorded)}, save_dir);
}

DockrunSaveSystem& Save() { return *DockrunSaveSystem::instance; }
DockrunSaveSystem::DockrunGameData Stored() { return DockrunSaveSystem::instance->ReadData(); }

// Level 1 drives straight into its bay; it has no time limit, so a win pays the full 300 coins.
// Returns the coins held before the win's payment (the coins picked up on the way, 10 each, count).
int WinLevelOne(test::PlayHarness& play) {
  EXPECT_TRUE(play.WaitForLevel());
  play.Drive(0, 7);
  EXPECT_TRUE(play.WaitForPanel("victory_panel", 15));
  // The result counts up to its number before the buttons come in.
  EXPECT_TRUE(play.WaitFor([&] { return play.CanPress("victory_panel", "btn_next"); }, 5));
  EXPECT_EQ(play.Text("victory_panel", "text_got_money"), "300") << "a level with no limit is won fully in time";
  EXPECT_EQ(Save().coin_total, 0) << "a fresh save";
  return Save().gold;
}

// Level 4 has 90 s on the clock: touching the wheel once starts it, waiting it out loses by time.
void LoseLevelFourByTime(test::PlayHarness& play) {
  ASSERT_TRUE(play.WaitForLevel());
  play.Drive(0, 0.5);
  const int defeats = play.CountSent("game_defeat");
  ASSERT_TRUE(play.WaitFor([&] { return play.CountSent("game_defeat") > defeats; }, 95));
  ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
}

engine::Color CabColour(test::PlayHarness& play) {
  engine::Transform* skin = play.game().TruckPoint("van_skin");
  if (!skin) throw std::runtime_error("the truck has no \"van_skin\"");
  return skin->game_object()->GetComponent<engine::MeshRenderer>()->material().color;
}

// Level 3 is won by reversing straight back into its bay; its win completes the first look, so
// the showroom opens on the way to level 4 with the white van on offer.
void WinLevelThreeIntoTheShowroom(test::PlayHarness& play) {
  ASSERT_TRUE(play.WaitForLevel());
  play.SwitchGear();
  play.HoldWheel(0, 0);
  ASSERT_TRUE(play.WaitFor([&] { return play.CountSent("game_win") > 0; }, 15));
  play.Release();
  ASSERT_TRUE(play.WaitForPanel("victory_panel", 5));
  play.Press("victory_panel", "btn_next");
  ASSERT_TRUE(play.WaitForPanel("unlock_panel", 15));
  EXPECT_EQ(play.CountSent("open_truck_unlock"), 1);
  EXPECT_FALSE(play.ui().Active("truck_control_ui", "steering_root"));
  EXPECT_LT(play.ui().Alpha("home_panel", "box_level"), 0.01f) << "the top bars stay out of the showroom";
  EXPECT_FALSE(play.ui().Active("game_panel", "box_top"));
  EXPECT_TRUE(play.ui().Active("unlock_panel", "box_ad"));
  EXPECT_FALSE(play.ui().Active("unlock_panel", "btn_ash"));
  EXPECT_TRUE(play.WaitFor([&] { return play.CanPress("unlock_panel", "btn_collect"); }, 3))
      << "the ad choice is offered after level 3";
}

struct ScreenRect {
  float x0, y0, x1, y1;
};

ScreenRect RectOf(test::PlayHarness& play, const std::string& panel, const std::string& element) {
  auto* rt = play.ui().Find(panel, element)->GetComponent<engine::RectTransform>();
  engine::Vector2 c[4];
  rt->GetWorldCorners(c);
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The wheel's ring is a circle inside its image: whether it reaches into the rectangle.
bool ReachesWheel(const ScreenRect& r, const ScreenRect& wheel) {
  const float cx = (wheel.x0 + wheel.x1) / 2, cy = (wheel.y0 + wheel.y1) / 2, radius = (wheel.x1 - wheel.x0) / 2;
  const float dx = std::max({r.x0 - cx, 0.0f, cx - r.x1}), dy = std::max({r.y0 - cy, 0.0f, cy - r.y1});
  return dx * dx + dy * dy < radius * radius;
}

// On phone screens from 9:16 to 9:20 and on windows resized wider, in portrait, the panel's buttons
// relayout to the screen: they lie on it, clear of each other and, for an offer made over the
// driving controls, of the wheel.
void ExpectButtonsLaidOutOnScreens(test::PlayHarness& play, const std::string& panel,
                                        const std::vector<std::string>& buttons, bool over_wheel) {
  const int width = engine::Screen::width(), height = engine::Screen::height();
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{720, 1600}, std::pair{1080, 2400},
                            std::pair{720, 1100}, std::pair{1200, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::Screen::SetSize(w, h);
    play.ui().StepFrames(1);
    engine::Canvas::RefreshAll();  // as drawing the frame does (a headless run draws nothing)
    const ScreenRect wheel = RectOf(play, "truck_control_ui", "image_steering");
    std::vector<ScreenRect> rects;
    for (const std::string& b : buttons) {
      const ScreenRect r = RectOf(play, panel, b);
      EXPECT_NEAR((r.x0 + r.x1) / 2, w / 2.0f, 1) << b << " centred";
      EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= w && r.y1 <= h) << b << " on the screen";
      if (over_wheel) {
        EXPECT_FALSE(ReachesWheel(r, wheel)) << b << " reaches into the wheel";
      }
      for (const ScreenRect& other : rects) EXPECT_FALSE(Overlap(r, other)) << b;
      rects.push_back(r);
      EXPECT_TRUE(play.CanPress(panel, b)) << b;
    }
  }
  engine::Screen::SetSize(width, height);
  engine::Canvas::RefreshAll();
}

const engine::Image& ImageOf(test::PlayHarness& play, const std::string& panel, const std::string& element) {
  const auto* image = play.ui().Find(panel, element)->GetComponent<engine::Image>();
  if (!image) throw std::runtime_error(panel + "/" + element + " has no Image");
  return *image;
}

TEST(PanelsPlay, NextAfterAWinPaysTheCoinsOnceAndBuildsTheNextLevel) {
  test::PlayHarness play = Play(1);
  const int before = WinLevelOne(play);
  // The next look on offer is the white van, half unlocked by the first win.
  EXPECT_EQ(ImageOf(play, "victory_panel", "image_car").sprite, "ui/victory_panel/van_white.png");
  EXPECT_EQ(ImageOf(play, "victory_panel", "image_car_bg").sprite, "ui/victory_panel/van_black.png");
  EXPECT_FLOAT_EQ(ImageOf(play, "victory_panel", "image_car").fill_amount, 0.5f);
  EXPECT_EQ(play.Text("victory_panel", "text_reward") + play.Text("victory_panel", "percent_sign"), "50%")
      << "the counter's number and the sign beside it";
  ExpectButtonsLaidOutOnScreens(play, "victory_panel", {"btn_collect", "btn_next"}, false);
  play.Press("victory_panel", "btn_next");
  play.Press("victory_panel", "btn_next", 0.5);  // a second tap while the panel waits
  ASSERT_TRUE(play.WaitForLevel(20));
  EXPECT_EQ(play.Level(), 2);
  EXPECT_FALSE(play.PanelShown("victory_panel"));
  EXPECT_EQ(Stored().gold, before + 300);
  EXPECT_EQ(Stored().coin_total, 300) << "the win's coins alone";
  EXPECT_EQ(play.Text("victory_panel", "text_home_money"), "$" + std::to_string(before + 300));
  EXPECT_EQ(play.CountSent("build_before"), 1) << "level 1 left once";
}

TEST(PanelsPlay, CollectWithAWatchedAdPaysThreeTimesTheCoinsOnce) {
  test::PlayHarness play = Play(1);
  const int before = WinLevelOne(play);
  const int rewards = Save().reward_times;
  play.Press("victory_panel", "btn_collect");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitForLevel(20));
  EXPECT_EQ(play.Level(), 2);
  EXPECT_EQ(Stored().gold, before + 900);
  EXPECT_EQ(Stored().coin_total, 900);
  EXPECT_EQ(Save().reward_times, rewards + 1);
  EXPECT_EQ(Save().rwtype, "coin");
}

// One payment a showing, whichever button comes first and whatever the player presses after it.
TEST(PanelsPlay, CollectThenNextOrNextThenCollectPaysOnlyTheFirstChoice) {
  {
    test::PlayHarness play = Play(1);
    const int before = WinLevelOne(play);
    play.Press("victory_panel", "btn_collect");
    ASSERT_TRUE(play.WatchAdAndClose());
    ASSERT_TRUE(play.CanPress("victory_panel", "btn_next")) << "the panel waits 2 s before the next level";
    play.Press("victory_panel", "btn_next");
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(play.Level(), 2);
    EXPECT_EQ(Stored().gold, before + 900) << "collect first";
    EXPECT_EQ(play.CountSent("build_before"), 1);
  }
  {
    test::PlayHarness play = Play(1);
    const int before = WinLevelOne(play);
    play.Press("victory_panel", "btn_next");
    ASSERT_TRUE(play.CanPress("victory_panel", "btn_collect"));
    play.Press("victory_panel", "btn_collect");
    EXPECT_FALSE(play.WatchAdAndClose(1)) << "no ad is shown for a choice already made";
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(play.Level(), 2);
    EXPECT_EQ(Stored().gold, before + 300) << "next first";
    EXPECT_EQ(play.CountSent("build_before"), 1);
  }
}

TEST(PanelsPlay, RetryAfterALossBuildsTheSameLevelAfreshWithTheClockWaiting) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  const engine::Vector3 start = play.TruckPosition();
  LoseLevelFourByTime(play);
  play.Press("defeat_panel", "btn_retry");
  EXPECT_EQ(Save().retry_num, 1);
  EXPECT_EQ(Save().next_level_status, "retry");
  EXPECT_TRUE(play.WatchAdAndClose()) << "an interstitial before the retry";
  ASSERT_TRUE(play.WaitForLevel(20));
  EXPECT_EQ(play.Level(), 4);
  EXPECT_FALSE(play.PanelShown("defeat_panel"));
  EXPECT_EQ(play.Health(), 3);
  EXPECT_FALSE(TimeSystem::instance->is_counting_down()) << "the clock waits for the first touch";
  EXPECT_FLOAT_EQ(TimeSystem::instance->GetTimer(), 90);
  EXPECT_LT(std::hypot(play.TruckPosition().x - start.x, play.TruckPosition().z - start.z), 0.1f);
  EXPECT_EQ(play.CountSent("build_before"), 1);
}

// A rewarded ad that fails to show greys its button out; the free choice beside it still works.
TEST(PanelsPlay, ARewardedAdThatFailsToShowGreysItsButtonAndTheFreeChoiceStillWorks) {
  const engine::AdScript broken{.display_fails = true};
  {
    test::PlayHarness play = Play(1);
    engine::AdMediationSdk::Current().SetDefaultScript(engine::AdKind::Rewarded, broken);
    const int before = WinLevelOne(play);
    play.Press("victory_panel", "btn_collect");
    ASSERT_TRUE(play.WaitFor([&] { return play.ui().Active("victory_panel", "btn_ash"); }, 3)) << "collect";
    EXPECT_FALSE(play.WatchAdAndClose(0.5));
    play.Press("victory_panel", "btn_next");
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(Stored().gold, before + 300);
  }
  {
    test::PlayHarness play = Play(4);
    engine::AdMediationSdk::Current().SetDefaultScript(engine::AdKind::Rewarded, broken);
    LoseLevelFourByTime(play);
    play.Press("defeat_panel", "btn_revive");
    ASSERT_TRUE(play.WaitFor([&] { return play.ui().Active("defeat_panel", "btn_ash"); }, 3)) << "revive";
    EXPECT_TRUE(play.PanelShown("defeat_panel"));
    EXPECT_EQ(Save().review_num, 0);
    play.Press("defeat_panel", "btn_retry");
    play.WatchAdAndClose(1.5);  // the interstitial before a retry
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(play.Level(), 4);
    EXPECT_FALSE(play.ui().Active("defeat_panel", "btn_ash")) << "a retry clears the grey cover";
  }
  {
    test::PlayHarness play = Play(5);
    engine::AdMediationSdk::Current().SetDefaultScript(engine::AdKind::Rewarded, broken);
    ASSERT_TRUE(play.WaitForPanel("bonus_panel", 20));
    play.Press("bonus_panel", "btn_play");
    ASSERT_TRUE(play.WaitFor([&] { return play.ui().Active("bonus_panel", "btn_ash"); }, 3)) << "bonus";
    play.Press("bonus_panel", "btn_miss");
    ASSERT_TRUE(play.WaitFor([&] { return play.Level() == 6 && play.WheelTakesTouch(); }, 20));
  }
  {
    test::PlayHarness play = Play(3);
    engine::AdMediationSdk::Current().SetDefaultScript(engine::AdKind::Rewarded, broken);
    WinLevelThreeIntoTheShowroom(play);
    play.Press("unlock_panel", "btn_collect");
    ASSERT_TRUE(play.WaitFor([&] { return play.ui().Active("unlock_panel", "btn_ash"); }, 3)) << "showroom";
    play.Press("unlock_panel", "get_it");
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(play.Level(), 4);
    EXPECT_TRUE(Save().GetPurchase().first) << "taken without the ad";
  }
}

// While driving, the in-game bar replaces the top bar: hearts follow the hits, the red edges flash
// and fade; the share parked counts up while the wheel is held.
TEST(PanelsPlay, TheInGameBarReplacesTheTopBarAndShowsAHitAsALostHeartAndARedFlash) {
  test::PlayHarness play = Play(1);
  ASSERT_TRUE(play.WaitForLevel());
  EXPECT_FALSE(play.ui().Active("game_panel", "box_top"));
  float brightest_mask = 0;
  play.every_frame = [&] { brightest_mask = std::max(brightest_mask, play.ui().Alpha("game_panel", "red_mask_l")); };
  play.HoldWheel(270, 2.5);  // full right lock into the container row
  ASSERT_TRUE(play.WaitFor([&] { return play.Health() < 3; }, 3));
  play.Release();
  EXPECT_TRUE(play.ui().Active("game_panel", "box_top"));
  EXPECT_LT(play.ui().Alpha("home_panel", "box_level"), 0.01f) << "the top bar has faded out";
  EXPECT_TRUE(play.ui().Active("game_panel", "box_top/hearts/box_hp_01/image_hp_02"));
  EXPECT_TRUE(play.ui().Active("game_panel", "box_top/hearts/box_hp_02/image_hp_02"));
  EXPECT_FALSE(play.ui().Active("game_panel", "box_top/hearts/box_hp_03/image_hp_02")) << "one heart lost";
  play.Wait(1);
  EXPECT_GT(brightest_mask, 0.9f) << "the red edges flashed";
  EXPECT_LT(play.ui().Alpha("game_panel", "red_mask_l"), 0.01f) << "and faded again";
}

// The top bar fades when driving starts, but a timed level's clock and the settings (pause) button
// stay in sight: a player must see the time running out and be able to stop.
TEST(PanelsPlay, WhileDrivingTheClockAndTheSettingsButtonStayInSightAsTheTopBarFades) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  play.HoldWheel(0, 2);
  EXPECT_LT(play.ui().Alpha("home_panel", "box_level"), 0.01f) << "the level strip has faded out";
  EXPECT_TRUE(play.ui().Active("home_panel", "box_time"));
  EXPECT_FLOAT_EQ(play.ui().Alpha("home_panel", "box_time"), 1.0f);
  const std::string clock = play.Text("home_panel", "box_time");
  EXPECT_TRUE(clock == "88s" || clock == "87s") << clock << ": counting down from 90 s after 2 s of driving";
  EXPECT_FLOAT_EQ(play.ui().Alpha("home_panel", "btn_set"), 1.0f);
  play.Release();
}

TEST(PanelsPlay, TheShareParkedCountsUpAsTheVanDrivesIntoTheBay) {
  test::PlayHarness play = Play(1);
  ASSERT_TRUE(play.WaitForLevel());
  int shown = 0;
  play.every_frame = [&] {
    if (play.ui().Active("game_panel", "finish_percent")) shown = std::max(shown, std::stoi(play.Text("game_panel", "finish_percent")));
  };
  play.Drive(0, 7);
  ASSERT_TRUE(play.WaitForPanel("victory_panel", 15));
  // Level 1 asks for 80 %; the bar goes on the frame the share is reached.
  EXPECT_GE(shown, 70);
  EXPECT_LE(shown, 100);
  EXPECT_FALSE(play.ui().Active("game_panel", "")) << "the bar goes with the win";
}

// The share parked is the level's own from its start: the gear button, pressed before the wheel,
// brings the bar up before the share is measured again, and it reads 0, not what the last level or
// the lost attempt left.
TEST(PanelsPlay, TheShareParkedReadsNothingAtTheStartOfTheNextLevelAndOfARetry) {
  const auto gear_first = [](test::PlayHarness& play) {
    play.SwitchGear();
    EXPECT_TRUE(play.ui().Active("game_panel", "box_top")) << "the gear brings the bar up";
    EXPECT_EQ(play.Text("game_panel", "finish_percent"), "0");
  };
  {
    test::PlayHarness play = Play(1);
    WinLevelOne(play);
    ASSERT_GE(std::stoi(play.Text("game_panel", "finish_percent")), 70) << "the win's share was shown";
    play.Press("victory_panel", "btn_next");
    ASSERT_TRUE(play.WaitForLevel(20));
    ASSERT_EQ(play.Level(), 2);
    gear_first(play);
  }
  {
    // Level 11's bay lies straight behind the semi: backed a third of the way in, it waits out the clock.
    test::PlayHarness play = Play(11);
    ASSERT_TRUE(play.WaitForLevel());
    play.SwitchGear();
    play.HoldWheel(0, 0);
    ASSERT_TRUE(play.WaitFor([&] { return std::stoi(play.Text("game_panel", "finish_percent")) >= 30; }, 20));
    play.Release();
    ASSERT_TRUE(play.WaitFor([&] { return play.CountSent("game_defeat") > 0; }, 115));
    ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
    ASSERT_GE(std::stoi(play.Text("game_panel", "finish_percent")), 30) << "lost partly parked";
    play.Press("defeat_panel", "btn_retry");
    play.WatchAdAndClose();
    ASSERT_TRUE(play.WaitForLevel(20));
    ASSERT_EQ(play.Level(), 11);
    gear_first(play);
  }
}

// The teaching levels' hints: the hand on the wheel goes at the first touch, the gear marker at the
// first shift to reverse, and the clock hint pulses on level 3 and goes by itself.
TEST(PanelsPlay, TheTeachingHintsGoWhenThePlayerDoesWhatTheyShow) {
  {
    test::PlayHarness play = Play(1);
    ASSERT_TRUE(play.WaitForLevel());
    EXPECT_TRUE(play.ui().Active("teaching_panel", "box_steering"));
    EXPECT_TRUE(play.ui().Active("teaching_panel", "image_hold"));
    play.Drive(0, 0.3);
    EXPECT_FALSE(play.ui().Active("teaching_panel", "box_steering")) << "level 1";
  }
  {
    test::PlayHarness play = Play(2);
    ASSERT_TRUE(play.WaitForLevel());
    EXPECT_TRUE(play.ui().Active("teaching_panel", "box_gears"));
    EXPECT_TRUE(play.ui().Active("teaching_panel", "image_now"));
    play.Drive(0, 0.3);
    EXPECT_TRUE(play.ui().Active("teaching_panel", "box_gears")) << "driving forward is not the lesson";
    play.SwitchGear();
    play.ui().StepFrames(1);
    EXPECT_FALSE(play.ui().Active("teaching_panel", "box_gears")) << "level 2";
  }
  {
    test::PlayHarness play = Play(3);
    ASSERT_TRUE(play.WaitForLevel());  // the hint comes up as the level gets ready
    bool pulsed = play.ui().Active("teaching_panel", "image_time");
    play.every_frame = [&] { pulsed = pulsed || play.ui().Active("teaching_panel", "image_time"); };
    play.Wait(5);
    EXPECT_TRUE(pulsed) << "level 3";
    EXPECT_FALSE(play.ui().Active("teaching_panel", "image_time")) << "four pulses, then gone";
  }
}

// Revive from the defeat panel: the panels of play come back and the record counts the revive.
TEST(PanelsPlay, ReviveHidesTheDefeatPanelBringsBackTheControlsAndCountsTheRewardedRevive) {
  test::PlayHarness play = Play(4);
  LoseLevelFourByTime(play);
  EXPECT_FALSE(play.PanelShown("truck_control_ui"));
  const int rewards = Save().reward_times;
  play.Press("defeat_panel", "btn_revive");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitForLevel(10));
  EXPECT_FALSE(play.PanelShown("defeat_panel"));
  EXPECT_TRUE(play.ui().Active("home_panel", ""));
  EXPECT_TRUE(play.ui().Active("game_panel", ""));
  EXPECT_EQ(Save().reward_times, rewards + 1);
  EXPECT_EQ(Save().review_num, 1);
  EXPECT_EQ(Save().rwtype, "review");
  EXPECT_EQ(play.Text("home_panel", "text_time"), "∞") << "no time limit after a revive";
  EXPECT_EQ(play.CountSent("build_before"), 0) << "play goes on in the same stage";
}

// The extra durability offer: no offer on the first start after a defeat, the offer on the next
// one; taking it (for a watched ad) adds a point that the home panel shows in green.
TEST(PanelsPlay, TheSecondRetryAfterLossesOffersAnExtraPointForAnAdAndTheLevelStartsWithFourHealth) {
  test::PlayHarness play = Play(4);
  bool offered = false;
  play.every_frame = [&] { offered = offered || play.PanelShown("durability_panel"); };
  LoseLevelFourByTime(play);
  play.Press("defeat_panel", "btn_retry");
  play.WatchAdAndClose();
  ASSERT_TRUE(play.WaitForLevel(20));
  play.Wait(2);
  EXPECT_FALSE(offered) << "the first start after a defeat";
  LoseLevelFourByTime(play);
  play.Press("defeat_panel", "btn_retry");
  play.WatchAdAndClose();
  ASSERT_TRUE(play.WaitForPanel("durability_panel", 20));
  play.Wait(1);  // the buttons' pop-in
  ExpectButtonsLaidOutOnScreens(play, "durability_panel", {"btn_get", "btn_ignore"}, true);
  play.Press("durability_panel", "btn_get");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitFor([&] { return !play.ui().Active("durability_panel", ""); }, 5));
  EXPECT_EQ(play.Health(), 4);
  EXPECT_EQ(play.Text("home_panel", "text_durability_number"), "4");
  const engine::Color green = play.ui().ColorOf("home_panel", "text_durability_number");
  EXPECT_GT(green.g, 0.9f);
  EXPECT_LT(green.r, 0.1f);
  ASSERT_TRUE(play.WaitForLevel(5));
  EXPECT_EQ(Save().rwtype, "durability");
}

TEST(PanelsPlay, TheShowroomAfterLevelThreePaintsTheNextVanWhiteWhenTakenAndLeavesItWhenSkipped) {
  const engine::Color white{0.92f, 0.92f, 0.9f, 1};
  struct Case {
    const char* button;
    bool takes, watches_ad;
  };
  for (const Case& c : {Case{"get_it", true, false}, Case{"btn_collect", true, true}, Case{"btn_no_bonus", false, false}}) {
    SCOPED_TRACE(c.button);
    test::PlayHarness play = Play(3);
    ASSERT_TRUE(play.WaitForLevel());
    const engine::Color own = CabColour(play);
    ASSERT_NE(own, white);
    WinLevelThreeIntoTheShowroom(play);
    play.Press("unlock_panel", c.button);
    const bool ad = play.WatchAdAndClose(1.5);  // skipping may bring an interstitial
    if (c.watches_ad) {
      EXPECT_TRUE(ad);
    }
    ASSERT_TRUE(play.WaitForLevel(20));
    EXPECT_EQ(play.Level(), 4);
    EXPECT_FALSE(play.ui().Active("unlock_panel", ""));
    EXPECT_EQ(play.CountSent("close_truck_unlock"), 1);
    EXPECT_EQ(CabColour(play), c.takes ? white : own);
    const auto [purchased, skin] = Save().GetPurchase();
    EXPECT_EQ(purchased, c.takes);
    EXPECT_EQ(skin, c.takes ? "van_white" : "scania");
  }
}

// The showroom turns on its own until the player drags it round; then it follows the finger.
TEST(PanelsPlay, DraggingTheShowroomStopsItsOwnTurnAndTurnsItByTheDrag) {
  test::PlayHarness play = Play(3);
  WinLevelThreeIntoTheShowroom(play);
  VehicleMallController& mall = *VehicleMallController::instance;
  engine::Transform* pivot = mall.camera_point.Get();
  ASSERT_NE(pivot, nullptr);
  const float turning_from = pivot->euler_angles().y;
  play.Wait(1);
  EXPECT_TRUE(mall.is_rotating);
  EXPECT_NE(pivot->euler_angles().y, turning_from) << "turning on its own";
  const float before_drag = pivot->euler_angles().y;
  play.ui().Drag("unlock_panel", "drag_camera", {{-40, 0}, {-80, 0}, {-120, 0}});
  EXPECT_FALSE(mall.is_rotating);
  const float dragged_to = pivot->euler_angles().y;
  EXPECT_GT(std::abs(dragged_to - before_drag), 1.0f) << "turned by the drag";
  play.Wait(1);
  EXPECT_FLOAT_EQ(pivot->euler_angles().y, dragged_to) << "stays where the finger left it";
  play.Press("unlock_panel", "get_it");
  ASSERT_TRUE(play.WaitForLevel(20));
  EXPECT_EQ(play.Level(), 4);
}

TEST(PanelsPlay, ABonusLevelIsOfferedAndSkippingItBuildsTheNextLevel) {
  test::PlayHarness play = Play(5);
  ASSERT_TRUE(play.WaitForLevel());
  ASSERT_TRUE(play.WaitForPanel("bonus_panel"));
  EXPECT_FALSE(play.WheelTakesTouch()) << "the offer stands over the level";
  play.Press("bonus_panel", "btn_miss");
  ASSERT_TRUE(play.WaitFor([&] { return play.Level() == 6 && play.WheelTakesTouch(); }, 20));
  EXPECT_FALSE(play.PanelShown("bonus_panel"));
  EXPECT_EQ(play.CountSent("build_before"), 1);
}

TEST(PanelsPlay, PlayingABonusLevelForAWatchedAdHidesTheOfferAndTheWheelDrives) {
  test::PlayHarness play = Play(5);
  ASSERT_TRUE(play.WaitForPanel("bonus_panel", 20));
  const int rewards = Save().reward_times;
  play.Press("bonus_panel", "btn_play");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitFor([&] { return play.WheelTakesTouch(); }, 5));
  EXPECT_FALSE(play.PanelShown("bonus_panel"));
  EXPECT_EQ(Save().reward_times, rewards + 1);
  EXPECT_EQ(Save().rwtype, "level_reward");
  const engine::Vector3 start = play.TruckPosition();
  play.Drive(0, 1.5);
  EXPECT_GT(std::hypot(play.TruckPosition().x - start.x, play.TruckPosition().z - start.z), 1.0f);
  EXPECT_EQ(play.Level(), 5);
}

TEST(PanelsPlay, TheSettingsPanelHoldsTheClockAndTheTruckStillUntilItIsClosed) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  play.HoldWheel(0, 1.0);  // rolling, clock running
  ASSERT_TRUE(TimeSystem::instance->is_counting_down());
  play.Press("home_panel", "btn_set");
  ASSERT_TRUE(play.ui().Active("set_panel", ""));
  const float clock = TimeSystem::instance->GetTimer();
  const engine::Vector3 at = play.TruckPosition();
  play.Wait(3);
  EXPECT_FLOAT_EQ(TimeSystem::instance->GetTimer(), clock);
  EXPECT_LT(std::hypot(play.TruckPosition().x - at.x, play.TruckPosition().z - at.z), 0.01f);
  play.Press("set_panel", "btn_close");
  EXPECT_FALSE(play.ui().Active("set_panel", ""));
  play.Wait(2);
  EXPECT_NEAR(TimeSystem::instance->GetTimer(), clock - 2, 0.1f);
  EXPECT_GT(std::hypot(play.TruckPosition().x - at.x, play.TruckPosition().z - at.z), 1.0f)
      << "the wheel is still held: the truck drives on";
  play.Release();
}

// The window losing focus while the mouse holds the wheel: the release happens elsewhere and never
// arrives. The wheel must let go all the same, and the mouse's next tap is the player's.
TEST(PanelsPlay, LosingFocusWithTheWheelHeldLetsGoOfItSoTheFirstTapClosesTheSettings) {
  test::PlayHarness play = Play(4);
  ASSERT_TRUE(play.WaitForLevel());
  play.HoldWheel(90, 1.0);
  ASSERT_NEAR(play.WheelAngle(), 90, 1);
  play.engine().SetFocus(false);
  play.Wait(0.5);
  play.engine().SetFocus(true);
  ASSERT_TRUE(play.WaitForPanel("set_panel"));
  play.Press("set_panel", "btn_close");
  EXPECT_FALSE(play.ui().Active("set_panel", "")) << "the first tap closes the settings";
  play.Wait(1.5);
  EXPECT_EQ(play.WheelAngle(), 0) << "nothing holds the wheel: it sprang back";
  const engine::Vector3 at = play.TruckPosition();
  play.Wait(1);
  EXPECT_LT(std::hypot(play.TruckPosition().x - at.x, play.TruckPosition().z - at.z), 0.05f) << "braked to a stop";
}

// The rating request comes up on the first start of level 3 and never again, across a restart.
TEST(PanelsPlay, TheRatingRequestIsAskedOnceOnLevelThreeAndRememberedAcrossARestart) {
  test::TempDir save;
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    test::PlayHarness play = Play(3, save.path());
    int asked_frames = 0;
    play.every_frame = [&] { asked_frames += play.PanelShown("feedback"); };
    ASSERT_TRUE(play.WaitForLevel());  // answers "later" when asked
    play.Wait(2);
    EXPECT_EQ(asked_frames > 0, launch == 1);
    EXPECT_FALSE(play.PanelShown("feedback"));
    if (launch == 1) {
      EXPECT_EQ(Save().click_button_rate, "later");
    }
  }
}

TEST(PanelsPlayLayout, TheBonusOfferKeepsItsButtonsOnScreenAndClearOfTheWheelOnPhonesAndWiderWindows) {
  test::PlayHarness play = Play(5);
  ASSERT_TRUE(play.WaitForPanel("bonus_panel", 20));
  ASSERT_TRUE(play.WaitFor([&] { return play.ui().Active("truck_control_ui", "steering_root"); }, 5))
      << "the offer is made over the driving controls";
  play.Wait(1);  // the buttons' pop-in
  ExpectButtonsLaidOutOnScreens(play, "bonus_panel", {"btn_play", "btn_miss"}, true);
}

}  // namespace
