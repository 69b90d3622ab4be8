// The unlock, bonus and settings panels and the rating request through real pointer events on their
// shipped templates: choices that count once per showing, the settings pausing the game and the
// app's pause, and the rating request asked once per installation.
#include <gtest/gtest.h>

#include <algorithm>

#include "DockrunSDK/ChestItem.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/StorePage.h"
#include "engine/core/Clock.h"
#include "engine/timeline/Animator.h"
#include "modules/game_ui/FeedbackController.h"
#include "modules/game_ui/GameUIBonusPanel.h"
#include "modules/game_ui/GameUIEffectPanel.h"
#include "modules/game_ui/GameUISetPanel.h"
#include "modules/game_ui/GameUITeachingPanel.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Transform.h"
#include "modules/game_ui/GameUIUnlockPanel.h"
#include "tests/modules/game_ui/PanelFixture.h"

namespace {

using test::Panels;

// Both showings run on one panel and one message log, so the expected counts are running totals: 1
// after the first showing, 2 after the second.
TEST(UnlockPanel, AChoiceCountsOncePerShowingAndClosesTheMallHalfASecondLater) {
  Panels p;
  p.save->level_id = 3;
  auto* panel = p.Load<GameUIUnlockPanel>("unlock_panel");
  EXPECT_FALSE(panel->game_object()->active_self()) << "hidden until the showroom opens it";
  panel->ShowItem();
  EXPECT_TRUE(p.ui.Active("unlock_panel", "box_ad"));
  p.ui.Press("unlock_panel", "get_it");
  EXPECT_EQ(p.Count("OnSwitchSkin"), 1);
  p.ui.Press("unlock_panel", "btn_no_bonus");  // the second choice of a showing does nothing
  p.ui.Press("unlock_panel", "get_it");
  // Calls the handler directly, bypassing pointer events, so the once-per-showing rule has to hold
  // in the panel itself and not merely because a button stopped taking presses.
  panel->OnClickNextAdvTrue();
  EXPECT_EQ(p.Count("OnSwitchSkin"), 1);
  // The name is searched without its argument, so a logged call with true or with false would fail
  // this. The first choice must not ask for an interstitial.
  EXPECT_FALSE(p.log.Contains("ShowInterstitialAd"));
  // The two steps bracket the half-second delay: nothing has closed at 0.4 s, and the message is
  // out by 0.4 + 0.2 = 0.6 s. The margin of 0.1 s on both sides keeps frame rounding from deciding
  // the result.
  p.engine->StepSeconds(0.4);
  EXPECT_EQ(p.Count("close_truck_unlock"), 0);
  p.engine->StepSeconds(0.2);
  EXPECT_EQ(p.Count("close_truck_unlock"), 1);

  // The next showing, on level 2: no ad choice; declining counts, with the paced interstitial.
  panel->HideItem();
  // Changed while the panel is hidden, so the next ShowItem meets the new level. Level 3 offered
  // box_ad above, level 2 must not.
  p.save->level_id = 2;
  panel->ShowItem();
  EXPECT_FALSE(p.ui.Active("unlock_panel", "box_ad"));
  p.ui.Press("unlock_panel", "btn_no_bonus");
  EXPECT_EQ(p.Count("OnSwitchSkin"), 2);
  EXPECT_TRUE(p.log.Contains("ShowInterstitialAd(true)"));
  p.engine->StepSeconds(0.6);
  EXPECT_EQ(p.Count("close_truck_unlock"), 2);
}

TEST(UnlockPanel, ADragSendsTheScreenDeltaOfEachStep) {
  Panels p;
  p.Load<GameUIUnlockPanel>("unlock_panel")->ShowItem();
  std::vector<engine::Vector3> deltas;
  // The payload is a single Vector3 holding the step's movement in screen units, not the pointer's
  // position, which is why the steps can be added up below.
  MsgSystem::instance->RegistMsgAction("update_camera_drag", MsgAction::Of([&](const ContentArray& c) {
    deltas.push_back(At(c, 0).AsVector3());
  }));
  // Pressed off the buttons, moved past the drag threshold, then on.
  p.ui.DragPath({{100, 1000}, {160, 1000}, {190, 980}, {220, 960}});
  // Two moves follow the drag's start: (160, 1000) to (190, 980) and on to (220, 960), (30, -20)
  // apiece. Requiring two entries rules out one lump that would still add up to (60, -40).
  ASSERT_GE(deltas.size(), 2u);
  engine::Vector3 sum{};
  for (const auto& d : deltas) sum = sum + d;
  EXPECT_NEAR(sum.x, 60, 0.5f) << "from the drag's start (160, 1000) to (220, 960)";
  EXPECT_NEAR(sum.y, -40, 0.5f);
  EXPECT_EQ(p.Count("OnSwitchSkin"), 0) << "a drag is no choice";
}

// The loop runs twice on the same panel because the guard must block repeats within a showing and
// yet be released by the next one. A guard that was never reset would leave both totals at 1 in
// the second round.
TEST(BonusPanel, SkipCountsOncePerShowingAndHidesThePanel) {
  Panels p;
  auto* panel = p.Load<GameUIBonusPanel>("bonus_panel");
  EXPECT_FALSE(panel->game_object()->active_self()) << "hidden at loading";
  for (int showing = 1; showing <= 2; ++showing) {
    panel->ShowItem();
    MsgSystem::instance->SendMsg("game_ui_on_show_bonus_panel", nullptr);
    p.engine->StepSeconds(0.5);
    p.ui.Press("bonus_panel", "btn_miss");
    EXPECT_FALSE(panel->game_object()->active_self()) << "Skip hides the panel";
    // The panel is already hidden, so a pointer press could not reach its buttons. Calling both
    // handlers shows that after Skip neither a late skip nor a late play choice advances the level
    // again.
    panel->OnClickMiss();  // a second tap that got through before it hid
    panel->OnClickPlayLogic();
    // The fixture's level_system stub records the names of the functions called and does nothing
    // else, so no level really changes here. Equality with the showing number catches a missing
    // call as well as a doubled one.
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "into_next_level"), showing);
    EXPECT_EQ(p.Count("game_ui_on_reset_game"), showing);
  }
  // OnClickPlayLogic was called in both rounds after the skip, and still no reward may have been
  // counted.
  EXPECT_EQ(p.save->reward_times, 0);
}

// The offer shows a chest; its content hook names the animator that poses it, which declares the
// parameter a show would drive.
TEST(BonusPanel, TheOfferShowsAChestWhoseHookNamesItsAnimator) {
  Panels p;
  auto* panel = p.Load<GameUIBonusPanel>("bonus_panel");
  panel->ShowItem();
  p.engine->StepFrame();
  EXPECT_TRUE(p.ui.Active("bonus_panel", "chest"));
  engine::GameObject* chest = p.ui.Find("bonus_panel", "chest");
  auto* hook = chest->GetComponent<ChestItem>();
  ASSERT_NE(hook, nullptr);
  ASSERT_NE(hook->mAni.Get(), nullptr);
  // Compares pointers: the hook must refer to the Animator on the chest object itself, not to
  // another one elsewhere in the panel.
  EXPECT_EQ(hook->mAni.Get(), chest->GetComponent<engine::Animator>());
  // A separate capture, opened after loading, so that the error count below concerns the parameter
  // calls and not messages from building the panel.
  test::LogCapture log;
  hook->mAni->SetBool("is_open", true);
  EXPECT_TRUE(hook->mAni->GetBool("is_open"));
  EXPECT_EQ(log.ErrorCount(), 0u);
  EXPECT_FALSE(log.Contains("is_open")) << "the parameter is declared";
  EXPECT_EQ(chest->GetComponent<engine::Image>()->sprite, "ui/bonus_panel/chest.png");
  EXPECT_FALSE(chest->GetComponent<engine::Image>()->raycast_target) << "it takes no touch from the buttons";
}

TEST(SetPanel, OpenStopsTimeCloseResumesItAndTheSwitchesFlip) {
  Panels p;
  auto* panel = p.Load<GameUISetPanel>("set_panel");
  panel->Open();
  p.engine->StepFrame();
  EXPECT_EQ(p.engine->clock().time_scale, 0);
  const double t = p.engine->clock().time();
  p.engine->StepSeconds(1);
  // Exact equality of doubles is intended: with a time scale of 0 the frames of that whole second
  // must add nothing at all. The presses that follow also show that the buttons work while game
  // time is stopped.
  EXPECT_EQ(p.engine->clock().time(), t) << "game time stands still under the settings";
  // The buttons are named after the state they show, not the one they lead to: pressing
  // btn_music_on switches the music off, and btn_music_off switches it back on. Just one of the
  // pair is active at a time.
  p.ui.Press("set_panel", "btn_music_on");
  EXPECT_FALSE(panel->is_music_on);
  p.ui.Press("set_panel", "btn_music_off");
  EXPECT_TRUE(panel->is_music_on);
  EXPECT_TRUE(p.ui.Active("set_panel", "btn_music_on"));
  EXPECT_FALSE(p.ui.Active("set_panel", "btn_music_off"));
  p.ui.Press("set_panel", "btn_shock_on");
  EXPECT_FALSE(panel->is_shock_on);
  EXPECT_TRUE(p.log.Contains("vibration switch: off"));
  p.ui.Press("set_panel", "btn_close");
  EXPECT_FALSE(panel->game_object()->active_self());
  EXPECT_EQ(p.engine->clock().time_scale, 1);
}

TEST(SetPanel, TheAppGoingAwayPausesAndSavesAndComingBackOpensTheSettings) {
  Panels p;
  auto* panel = p.Load<GameUISetPanel>("set_panel");
  // Set in memory only, and the test makes no save call of its own. Reading 7 back from the record
  // below therefore proves that going to the background wrote it.
  p.save->level_id = 7;
  p.engine->lifecycle().SetPaused(true);
  EXPECT_EQ(p.engine->clock().time_scale, 0);
  EXPECT_EQ(p.save->ReadData().level_id, 7) << "the record is on disk";
  EXPECT_TRUE(p.log.Contains("sound paused"));
  // The settings must not open on the way out. They appear on the return, and from then on it is
  // they that hold the time scale at 0 until they are closed.
  EXPECT_FALSE(panel->game_object()->active_self());
  p.engine->lifecycle().SetPaused(false);
  p.engine->StepFrame();
  EXPECT_TRUE(panel->game_object()->active_self()) << "back under the settings";
  EXPECT_EQ(p.engine->clock().time_scale, 0);
  p.ui.Press("set_panel", "btn_close");
  EXPECT_EQ(p.engine->clock().time_scale, 1);
  EXPECT_TRUE(p.log.Contains("sound resumed"));
}

TEST(RatingRequest, AskedOnceAcrossARestartAndAHighScoreOpensTheStorePage) {
  test::TempDir saves;
  {
    // The inner scope ends the first run before the second Panels is built on the same folder.
    // What the second run knows must then come from storage and not from objects still in memory.
    Panels p(saves.path());
    p.Instantiate("effect_panel");
    ASSERT_NE(FeedbackController::instance, nullptr);
    EXPECT_TRUE(FeedbackController::OpenOnce());
    EXPECT_TRUE(p.ui.Active("effect_panel", "feedback"));
    EXPECT_FALSE(FeedbackController::OpenOnce()) << "once";
    p.ui.Press("effect_panel", "star_2");
    EXPECT_TRUE(p.ui.Active("effect_panel", "feedback/box_main/star_2/lit"));
    EXPECT_FALSE(p.ui.Active("effect_panel", "feedback/box_main/star_3/lit"));
    // A later star replaces the earlier one: after 2 and then 4, the recorded rating is 4. Nothing
    // goes to the store until btn_rate is pressed.
    p.ui.Press("effect_panel", "star_4");
    p.ui.Press("effect_panel", "btn_rate");
    EXPECT_FALSE(p.ui.Active("effect_panel", "feedback"));
    ASSERT_EQ(p.engine->store_page().requests().size(), 1u);
    EXPECT_EQ(p.engine->store_page().requests()[0], "https://play.google.com/store/apps/details?id=com.dockrun.game");
    EXPECT_EQ(p.save->rate_star, 4);
    EXPECT_EQ(p.save->click_button_rate, "rate");
    EXPECT_TRUE(p.log.Contains("跳转到商店"));
  }
  Panels p(saves.path());
  p.Instantiate("effect_panel");
  // The once-only mark is an integer in the settings store, apart from the rating kept in the save
  // record. OpenOnce obeys the mark, while the plain Open used next shows the request regardless.
  EXPECT_EQ(p.engine->settings().GetInt("FeedbackController"), 1);
  EXPECT_FALSE(FeedbackController::OpenOnce()) << "remembered across the restart";
  // A low score and "rate": no store page, the choice still recorded.
  FeedbackController::instance->Open();
  p.ui.Press("effect_panel", "star_3");
  p.ui.Press("effect_panel", "btn_rate");
  // The list belongs to the new engine, so the first run's request is not in it. With 4 stars
  // opening the page and 3 not, the limit lies between them.
  EXPECT_TRUE(p.engine->store_page().requests().empty());
  EXPECT_EQ(p.save->rate_star, 3);
}

TEST(TeachingPanel, EachHintShowsItsPartsAndTheTimerHintGoesAfterFourPulses) {
  Panels p;
  auto* panel = p.Load<GameUITeachingPanel>("teaching_panel");
  auto send = [](const char* msg) { MsgSystem::instance->SendMsg(msg, nullptr); };
  send("game_ui_on_show_teaching_steering");
  EXPECT_TRUE(p.ui.Active("teaching_panel", "box_steering"));
  EXPECT_TRUE(p.ui.Active("teaching_panel", "image_hold"));
  EXPECT_FALSE(p.ui.Active("teaching_panel", "box_gears"));
  p.engine->StepSeconds(0.5);
  // Half a second into the hint the hand is about 10 % enlarged. The tolerance of 0.02 allows for
  // the frame not landing exactly on that moment.
  EXPECT_NEAR(panel->image_hold->game_object()->transform()->local_scale().x, 1.1f, 0.02f) << "the hand pulses";
  send("game_ui_on_hide_teaching_steering");
  EXPECT_FALSE(p.ui.Active("teaching_panel", "box_steering"));
  EXPECT_FALSE(p.ui.Active("teaching_panel", "image_hold"));
  send("game_ui_on_show_teaching_gears");
  EXPECT_TRUE(panel->is_steering_finish);
  EXPECT_TRUE(p.ui.Active("teaching_panel", "box_gears"));
  EXPECT_TRUE(p.ui.Active("teaching_panel", "image_now"));
  send("game_ui_on_hide_teaching_gears");
  EXPECT_FALSE(p.ui.Active("teaching_panel", "image_now"));
  send("game_ui_on_show_teaching_time");
  EXPECT_TRUE(p.ui.Active("teaching_panel", "image_time"));
  // The four pulses must end between 3.5 s and 3.5 + 0.7 = 4.2 s after the hint was shown. No hide
  // message is sent for this hint, it goes by itself.
  p.engine->StepSeconds(3.5);
  EXPECT_TRUE(p.ui.Active("teaching_panel", "image_time"));
  p.engine->StepSeconds(0.7);
  EXPECT_FALSE(p.ui.Active("teaching_panel", "image_time")) << "gone after four pulses";
}

TEST(EffectPanel, CoinsFlyToTheCounterAndPayOneByOneAnUnknownItemNone) {
  Panels p;
  auto* panel = p.Load<GameUIEffectPanel>("effect_panel");
  ASSERT_EQ(GameUIEffectPanel::instance, panel);
  // The flight starts at coin_target itself. Even so nothing is paid in the first 0.2 s, so
  // payment waits for the animation and does not depend on there being a distance to cover.
  auto* from = p.ui.Find("effect_panel", "coin_target")->GetComponent<engine::RectTransform>();
  int paid = 0;
  panel->GetItem(from, 3, [&] { ++paid; });
  p.engine->StepSeconds(0.2);
  EXPECT_EQ(paid, 0);
  p.engine->StepSeconds(2);
  EXPECT_EQ(paid, 3);
  // With an item name the panel does not know, the callback must not run at all, so the total
  // stays at the 3 paid before.
  panel->mItemName = "gem";
  panel->GetItem(from, 3, [&] { ++paid; });
  p.engine->StepSeconds(2);
  EXPECT_EQ(paid, 3);
}

}  // namespace
