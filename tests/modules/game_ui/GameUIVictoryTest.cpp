#include <gtest/gtest.h>

#include "DockrunSDK/SpriteItemInfo.h"
#include "engine/ui/Graphic.h"
#include "modules/game_ui/GameUIVictoryPanel.h"
#include "modules/level_system/LevelSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/modules/game_ui/GameUIFixture.h"

using test::GameUIFixture;

TEST(GameUIVictoryPanel, CoinsAndStarsByTheTimeLeft) {
  struct Case {
    float time_left, time_limit;
    int coins, stars;
  };
  // The coins are 200 plus the percentage of time left, capped at 300: 30 of 60 gives 250, and 90
  // of 60 stays at 300. Halves round to the even number, so 1 of 8 (212.5) gives 212 but 27 of 200
  // (213.5) gives 214. A negative time left or a zero limit gives the full 300. Exactly 200 coins
  // earn two stars, and 201 already earn three.
  for (const Case c : {Case{30, 60, 250, 3}, Case{0, 60, 200, 2}, Case{-1, 60, 300, 3}, Case{-1, 0, 300, 3},
                       Case{1, 8, 212, 3}, Case{27, 200, 214, 3}, Case{90, 60, 300, 3}, Case{0.2f, 60, 200, 2},
                       Case{0.4f, 60, 201, 3}, Case{5, 0, 300, 3}}) {
    SCOPED_TRACE(std::to_string(c.time_left) + " s of " + std::to_string(c.time_limit));
    const int coins = GameUIVictoryPanel::CoinsFor(c.time_left, c.time_limit);
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(GameUIVictoryPanel::StarsFor(coins), c.stars);
  }
}

namespace {
// What the vehicle mall tells the panel about the next vehicle: its progress (y before this win, z
// after it), the look on offer and the vehicle of the level it is shown with.
struct NextVehicle {
  engine::Vector3 progress{0, 0, 0};
  std::string skin;
  std::string vehicle;
};

struct Win : GameUIFixture {
  explicit Win(engine::AdScript first_rewarded = engine::AdScript{.latency = 0}, NextVehicle next = {})
      : GameUIFixture(first_rewarded) {
    save->gold = 1500;
    save->coin_total = 4000;
    save->count_level = 2;
    APISystem::instance->RegistAPI("vehicle_system", [next](const std::string& f, const ContentArray&) -> Variant {
      if (f == "get_truck_pre") return next.progress;
      if (f == "get_truck_skin") return next.skin;
      if (f == "get_shop_level") return 0;
      return Variant();
    });
    // The level list the panel names the vehicle from, and the interstitial's pacing, long past.
    levels = engine.Service<LevelSystem>("level_list");
    LevelSystem::instance = levels;
    levels->level_list.push_back(std::make_shared<LevelConfig>());
    levels->level_list[0]->skin_name = next.vehicle;
    levels->m_adv_time = -100;
    Show("victory_panel");
    Send("game_ui_on_show_vic_panel");
    ui.StepSeconds(3.5);  // the presentation ends with the two buttons
  }
  int Won() const { return std::stoi(ui.Text("victory_panel", "text_got_money")); }
  GameUIVictoryPanel* panel() const { return dynamic_cast<GameUIVictoryPanel*>(UISystem::instance->GetUI("victory_panel")); }
  LevelSystem* levels = nullptr;
};
}  // namespace

TEST(GameUIVictoryPanel, TheWinIsPaidOnceFromTheSaveRecordWhicheverButtonsArePressed) {
  struct Case {
    std::vector<const char*> presses;
    int multiple;
    const char* click_button;
  };
  // The first press decides both the multiple and the recorded button; a second press must change
  // neither. With 250 coins won, collect then next leaves 1500 + 3 * 250 = 2250 gold.
  for (const Case& c : {Case{{"btn_next"}, 1, "continue"}, Case{{"btn_collect"}, 3, "coin"},
                        Case{{"btn_collect", "btn_next"}, 3, "coin"}, Case{{"btn_next", "btn_collect"}, 1, "continue"},
                        Case{{"btn_next", "btn_next"}, 1, "continue"}, Case{{"btn_collect", "btn_collect"}, 3, "coin"}}) {
    std::string name;
    for (const char* p : c.presses) name += std::string(p) + " ";
    SCOPED_TRACE(name);
    Win f;
    // The counter on screen is not the record: the payment adds to the record's gold.
    dynamic_cast<GameUIVictoryPanel*>(UISystem::instance->GetUI("victory_panel"))->text_home_money->text = "$99";
    const int won = f.Won();
    for (const char* button : c.presses) {
      f.ui.Press("victory_panel", button);
      f.ui.StepFrames(3);  // a watched ad pays on the frame loop
    }
    EXPECT_EQ(f.save->gold, 1500 + c.multiple * won);
    EXPECT_EQ(f.save->coin_total, 4000 + c.multiple * won);
    // Long enough for the coins to land and the level change to go out. Counts of exactly one then
    // show that a second press started no second change.
    f.ui.StepSeconds(2.5);
    EXPECT_EQ(f.CountCalls("into_next_level"), 1);
    EXPECT_EQ(f.CountSent("game_ui_on_reset_game"), 1);
    EXPECT_EQ(f.save->click_button, c.click_button);
    EXPECT_EQ(f.save->game_num, 1);
    EXPECT_EQ(f.ui.Text("victory_panel", "text_home_money"), "$" + std::to_string(f.save->gold));
  }
}

TEST(GameUIVictoryPanel, TheCounterCountsUpWithEachArrivingCoin) {
  Win f;
  const int won = f.Won();
  dynamic_cast<GameUIVictoryPanel*>(UISystem::instance->GetUI("victory_panel"))->text_home_money->text = "$1500";
  f.ui.Press("victory_panel", "btn_next");
  // Starts with the seeded counter value, and only changes are appended, so ten coins give eleven
  // entries however many frames pass between arrivals.
  std::vector<int> shown{1500};
  for (int i = 0; i < 120; ++i) {
    f.ui.StepFrames(1);
    const std::string text = f.ui.Text("victory_panel", "text_home_money");
    const int value = std::stoi(text.substr(1));
    if (shown.empty() || shown.back() != value) shown.push_back(value);
  }
  ASSERT_EQ(shown.size(), 11u) << "one step per coin";
  // Multiplying before dividing keeps the remainder: with 212 won, the third coin shows 1500 + 636
  // / 10 = 1563 and the tenth exactly 1712, where ten steps of 21 would stop at 1710.
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], 1500 + won * static_cast<int>(k) / 10);
}

TEST(GameUIVictoryPanel, ACollectWithoutAnAdGreysTheButtonAndNextStillPays) {
  Win f(engine::AdScript{.latency = 0, .display_fails = true});
  const int won = f.Won();
  f.ui.Press("victory_panel", "btn_collect");
  f.ui.StepFrames(3);
  EXPECT_TRUE(f.ui.Active("victory_panel", "btn_ash"));
  // The failed ad pays nothing and does not use up the win, so the next button can still pay the
  // single amount.
  EXPECT_EQ(f.save->gold, 1500);
  f.ui.Press("victory_panel", "btn_next");
  // No frame is stepped after the press: the record is paid within the press itself, ahead of the
  // coin animation.
  EXPECT_EQ(f.save->gold, 1500 + won);
  // Shown again for the next win: the cover is cleared.
  UISystem::instance->GetUI("victory_panel")->HideItem();
  f.Show("victory_panel");
  EXPECT_FALSE(f.ui.Active("victory_panel", "btn_ash"));
}

TEST(GameUIVictoryPanel, TheStarsLightByTheCoinsAndTheRecordKeepsThem) {
  Win f;
  EXPECT_EQ(f.save->star, 3);
  for (int b = 1; b <= 3; ++b) EXPECT_TRUE(f.ui.Active("victory_panel", "box_main/box_star_" + std::to_string(b) + "/image_star_02"));
  auto* panel = dynamic_cast<GameUIVictoryPanel*>(UISystem::instance->GetUI("victory_panel"));
  panel->text_got_money->text = "200";
  panel->SetStarBox();
  EXPECT_EQ(panel->stars_number, 2);
  EXPECT_FALSE(f.ui.Active("victory_panel", "box_main/box_star_3/image_star_02"));
  EXPECT_TRUE(f.ui.Active("victory_panel", "box_main/box_star_2/image_star_02"));
}

// The ad of a Collect is still on screen when the player presses Next: Next pays, and the reward
// that arrives after it pays nothing more and leaves the level no second time.
TEST(GameUIVictoryPanel, ACollectRewardArrivingAfterNextPaysNothingMoreAndLeavesOnce) {
  Win f(engine::AdScript{.latency = 0, .watch_seconds = 1});
  const int won = f.Won();
  f.ui.Press("victory_panel", "btn_collect");
  f.ui.StepFrames(3);
  ASSERT_TRUE(f.sdk.showing()) << "the rewarded ad is on screen";
  f.ui.Press("victory_panel", "btn_next");
  EXPECT_EQ(f.save->gold, 1500 + won);
  f.ui.StepSeconds(1.2);
  ASSERT_FALSE(f.sdk.showing()) << "the ad was watched to its end";
  EXPECT_EQ(f.save->gold, 1500 + won) << "the reward pays nothing more";
  EXPECT_EQ(f.save->coin_total, 4000 + won);
  f.ui.StepSeconds(2);
  EXPECT_EQ(f.CountCalls("into_next_level"), 1);
  EXPECT_EQ(f.CountSent("game_ui_on_reset_game"), 1);
  EXPECT_EQ(f.save->game_num, 1);
  EXPECT_EQ(f.save->click_button, "continue");
  EXPECT_EQ(f.save->reward_times, 0) << "no rewarded coins were counted";
}

// After Next an interstitial is asked for from the fourth level counted on, unless the win
// completed the next vehicle (its unlock is shown instead).
TEST(GameUIVictoryPanel, NextAsksForAnInterstitialAfterThreeLevelsUnlessTheVehicleIsComplete) {
  struct Case {
    int count_level;
    float progress;
    bool interstitial, deferred;
  };
  for (const Case c : {Case{3, 0.5f, false, false}, Case{4, 0.5f, true, false}, Case{9, 0.98f, true, false},
                       Case{4, 0.99f, false, false}, Case{4, 1.0f, false, true}, Case{0, 1.0f, false, true}}) {
    SCOPED_TRACE("count_level " + std::to_string(c.count_level) + ", progress " + std::to_string(c.progress));
    Win f(engine::AdScript{.latency = 0}, NextVehicle{{0, 0.2f, c.progress}, "white", "van"});
    test::LogCapture log;
    f.save->count_level = c.count_level;
    const int before = f.save->inter_times;
    f.ui.Press("victory_panel", "btn_next");
    f.ui.StepSeconds(2.5);
    ASSERT_EQ(f.CountCalls("into_next_level"), 1);
    EXPECT_EQ(f.save->inter_times, before + (c.interstitial ? 1 : 0));
    EXPECT_EQ(log.Contains("插页广告延后"), c.deferred);
  }
}

// The pictures come from the panel's sprite list: the first entry of the name, a name the list
// lacks or an entry whose file is missing leaving the picture shown (the latter named in the log).
TEST(GameUIVictoryPanel, TheVehiclePicturesComeFromThePanelsSpriteList) {
  Win f(engine::AdScript{.latency = 0}, NextVehicle{{0, 0.4f, 0.6f}, "red", "semi"});
  GameUIVictoryPanel* panel = f.panel();
  ASSERT_NE(panel->sprite_info.Get(), nullptr);
  EXPECT_EQ(panel->image_car->sprite, "ui/victory_panel/semi_red.png");
  EXPECT_EQ(panel->image_car_bg->sprite, "ui/victory_panel/semi_black.png");

  std::vector<Sprites>& sprites = panel->sprite_info->sprites;
  Sprites first{"semi_red", {}};
  first.sprite.key = "ui/victory_panel/long_red.png";
  sprites.insert(sprites.begin(), first);
  panel->SetTruckImage();
  EXPECT_EQ(panel->image_car->sprite, "ui/victory_panel/long_red.png") << "the first entry of a name counts";

  test::LogCapture log;
  sprites.front().sprite.key = "ui/victory_panel/none.png";
  panel->image_car->sprite = "shown.png";
  panel->SetTruckImage();
  EXPECT_EQ(panel->image_car->sprite, "shown.png");
  EXPECT_TRUE(log.Contains("sprite 'semi_red', key 'sprite': no file 'ui/victory_panel/none.png'", engine::Log::Level::Error));
  EXPECT_EQ(panel->image_car_bg->sprite, "ui/victory_panel/semi_black.png");

  EXPECT_EQ(panel->sprite_info->GetSprite("semi_gold"), nullptr);
  EXPECT_EQ(panel->sprite_info->GetSprite(""), nullptr) << "no entry has an empty name";
  sprites.push_back(Sprites{"", {}});
  sprites.back().sprite.key = "ui/victory_panel/van_black.png";
  ASSERT_NE(panel->sprite_info->GetSprite(""), nullptr);
  EXPECT_EQ(panel->sprite_info->GetSprite("")->key, "ui/victory_panel/van_black.png");
}
