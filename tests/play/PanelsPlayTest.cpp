// The game's panels played from boot: the victory, defeat, durability, unlock, bonus and settings
// panels and the rating request, reached by driving and pressed as a player presses them.
#include <gtest/gtest.h>

#include <cmath>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/play/PlayHarness.h"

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

TEST(PanelsPlay, NextAfterAWinPaysTheCoinsOnceAndBuildsTheNextLevel) {
  test::PlayHarness play = Play(1);
  const int before = WinLevelOne(play);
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

}  // namespace
