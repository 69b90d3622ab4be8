/*
 * Drives the home, game, durability and defeat panels and the multi-tap gesture with messages and
 * presses, then checks what shows, what the save record holds and which level functions were
 * called. Each case runs on a fresh GameUIFixture, whose recorder answers for the level system, so
 * health reports, defeats and starts have to be sent by the test in the order it wants to study.
 * Rewarded ads load and pay with zero latency unless a script says otherwise, so three frames
 * after a press are enough for a reward to arrive. Longer steps let fades and glides run to the
 * moment being checked.
 */
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/graphics/Camera.h"
#include "engine/core/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "modules/game_ui/MultiClickInvoker.h"
#include "presentation/CameraSystem.h"
#include "presentation/NoDrawingRayCast.h"
#include "tests/modules/game_ui/GameUIFixture.h"
#include "tests/support/UiBuild.h"

using test::GameUIFixture;

namespace {
// Builds the path of a strip node or of something under it: Node(2, "box_green") gives
// "box_level/home_panel_level_02/box_green", and an empty child gives the node itself without a
// trailing slash. The fixed "0" suits single-digit nodes.
std::string Node(int i, const std::string& child) {
  return "box_level/home_panel_level_0" + std::to_string(i) + (child.empty() ? "" : "/" + child);
}
}  // namespace

TEST(GameUIHomePanel, TheLevelStripShowsTheCurrentGroupOfFiveAndTheChapterMarker) {
  // slot is the level's zero-based place in its group of five and first is the group's first
  // number: level 23 has slot (23 - 1) % 5 = 2 and first 23 - 2 = 21. Level 23 of 20 expects
  // chapter 0 again, while level 41 with a maximum of 0 expects 8, which none of the four markers
  // matches, so all of them must be off.
  struct Case {
    int level, max_level;
    int chapter, slot, first;
  };
  for (const Case c : {Case{1, 0, 0, 0, 1}, Case{1, 20, 0, 0, 1}, Case{7, 100, 1, 1, 6}, Case{5, 20, 0, 4, 1},
                       Case{23, 20, 0, 2, 21}, Case{20, 20, 3, 4, 16}, Case{41, 0, 8, 0, 41}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.max_level));
    GameUIFixture f;
    f.save->level_id = c.level;
    f.save->max_level = c.max_level;
    Send("update_top_level_ui");
    EXPECT_TRUE(f.ui.Active("home_panel", "box_time"));
    // Looks at nodes 1 to 4. For slot 4, as with levels 5 and 20, none of these is the current
    // one, so all four must be green.
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("node " + std::to_string(i + 1));
      EXPECT_EQ(f.ui.Active("home_panel", Node(i + 1, "box_orange")), i == c.slot);
      EXPECT_EQ(f.ui.Active("home_panel", Node(i + 1, "box_green")), i < c.slot);
      EXPECT_EQ(f.ui.Active("home_panel", Node(i + 1, "box_gray")), i > c.slot);
      for (const char* kind : {"box_orange", "box_green", "box_gray"})
        EXPECT_EQ(f.ui.Text("home_panel", Node(i + 1, std::string(kind) + "/Text_green")), std::to_string(c.first + i));
    }
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(f.ui.Active("home_panel", "box_level/box_nextmap/chapter_" + std::to_string(j + 1)), j == c.chapter) << j;
  }
}

TEST(GameUIHomePanel, AnExtraPointShowsTheRealHealthInGreenAndTheHeartsFollowIt) {
  GameUIFixture f;
  f.Show("game_panel");
  Send("truck_control_ui_on_start_control");  // the top bar with the hearts shows
  // Sets the starting health to 2, so the one extra point below has to give 3 and light the third
  // heart.
  Send("hp_update", Content({2}));
  EXPECT_EQ(f.ui.Text("home_panel", "text_durability_number"), "2");
  Send("level_system_hurt_up", Content({1}));
  EXPECT_EQ(f.ui.Text("home_panel", "text_durability_number"), "3");
  EXPECT_EQ(f.ui.ColorOf("home_panel", "text_durability_number"), (engine::Color{0, 1, 0, 1}));
  EXPECT_TRUE(f.ui.Active("game_panel", "box_top/hearts/box_hp_03/image_hp_02"));
  // A later health report keeps the colour; a win writes a white 1 and hides the box.
  Send("hp_update", Content({3}));
  EXPECT_EQ(f.ui.ColorOf("home_panel", "text_durability_number"), (engine::Color{0, 1, 0, 1}));
  Send("game_ui_after_animation_end");
  EXPECT_TRUE(f.ui.Active("home_panel", "box_durability"));
  Send("game_win");
  EXPECT_EQ(f.ui.Text("home_panel", "text_durability_number"), "1");
  EXPECT_EQ(f.ui.ColorOf("home_panel", "text_durability_number"), (engine::Color{1, 1, 1, 1}));
  EXPECT_FALSE(f.ui.Active("home_panel", "box_durability"));
}

TEST(GameUIHomePanel, TheIntroHidesThePanelsAndTheTimerBoxGlidesToItsCornerBeforeTheyReturn) {
  GameUIFixture f;
  Send("update_top_level_ui");
  Send("game_ui_hide_all_panels");
  EXPECT_EQ(f.ui.Alpha("home_panel", ""), 0.0f);
  EXPECT_FALSE(f.Shown("truck_control_ui"));
  Send("game_ui_set_time_to_middle");
  // Compares x alone: the box is centred across the screen, and nothing is claimed about its
  // height.
  EXPECT_EQ(f.ui.CenterOf("home_panel", "box_time").x, f.ui.CenterOf("home_panel", "center").x);
  Send("game_ui_move_box_time");
  // The two steps bracket the glide: after 0.5 s it must still be running, and after 1.1 s in
  // total it must have ended and sent each of its two messages exactly once.
  f.ui.StepSeconds(0.5);
  EXPECT_EQ(f.CountSent("game_ui_after_animation_end"), 0);
  f.ui.StepSeconds(0.6);
  EXPECT_EQ(f.CountSent("game_ui_on_show_teaching_time"), 1);
  EXPECT_EQ(f.CountSent("game_ui_after_animation_end"), 1);
  EXPECT_EQ(f.ui.Alpha("home_panel", ""), 1.0f);
  EXPECT_TRUE(f.Shown("truck_control_ui"));
  // A position relative to the parent, compared with a small tolerance because it is the end point
  // of an animation.
  const auto local = f.ui.Find("home_panel", "box_time")->transform()->local_position();
  EXPECT_NEAR(local.x, -409, 1e-3);
  EXPECT_NEAR(local.y, 80, 1e-3);
  // The first driving input fades the home bar out and hides its strip.
  Send("truck_control_ui_on_start_control");
  EXPECT_FALSE(f.ui.Active("home_panel", "box_level"));
  f.ui.StepSeconds(0.6);
  EXPECT_EQ(f.ui.Alpha("home_panel", ""), 0.0f);
}

TEST(GameUIGamePanel, HeartsFollowTheHealthAndTheFinishShareIsShownWhileThePlayerDrives) {
  GameUIFixture f;
  f.Show("game_panel");
  Send("truck_control_ui_on_start_control");
  // Health above the three hearts lights all three (5 gives 3), and 0 lights none. The last pair
  // goes back down from 5 to 2, so a heart also has to go out again.
  for (const auto& [health, lit] : std::vector<std::pair<int, int>>{{3, 3}, {1, 1}, {0, 0}, {5, 3}, {2, 2}}) {
    Send("hp_update", Content({health}));
    for (int b = 1; b <= 3; ++b)
      EXPECT_EQ(f.ui.Active("game_panel", "box_top/hearts/box_hp_0" + std::to_string(b) + "/image_hp_02"), b <= lit)
          << "health " << health << ", heart " << b;
  }
  // The handler captures this variable by reference, so assigning to it changes what the panel
  // reads on its next frame. It starts at 99.9 to show that the share is cut down to "99" and not
  // rounded up to a finished "100".
  float percent = 99.9f;
  APISystem::instance->RegistAPI("truck_game_logic", [&](const std::string&, const ContentArray&) -> Variant {
    return percent;
  });
  f.ui.StepFrames(2);
  EXPECT_EQ(f.ui.Text("game_panel", "finish_percent"), "0");  // not while the player lets go
  Send("truck_control_ui_on_touch_begin");
  f.ui.StepFrames(1);
  EXPECT_EQ(f.ui.Text("game_panel", "finish_percent"), "99");
  percent = 100;
  f.ui.StepFrames(1);
  EXPECT_EQ(f.ui.Text("game_panel", "finish_percent"), "100");
  Send("truck_control_ui_on_drag_finish");
  // The source now says 40, yet the text must stay at "100", because the panel stops reading once
  // the drag has finished.
  percent = 40;
  f.ui.StepFrames(2);
  EXPECT_EQ(f.ui.Text("game_panel", "finish_percent"), "100");
}

TEST(GameUIGamePanel, AHitFlashesTheFourEdgesRedAndClearsThemWithinPointEightSeconds) {
  GameUIFixture f;
  f.Show("game_panel");
  test::LogCapture log;
  // The hit also shakes the camera through the impulse source on the game's main camera.
  engine::GameObject* camera = f.engine.world().CreateGameObject("Main Camera");
  camera->AddComponent<engine::ImpulseSource>();
  // The camera system needs a current camera here, since the shake goes out through the impulse
  // source on that camera's object.
  f.engine.Service<CameraSystem>("CameraSystem")->current_camera = camera->AddComponent<engine::Camera>();
  // The impulses are kept in static state, so they are cleared first; the count of 1 below then
  // belongs to this hit.
  engine::ImpulseManager::Clear();
  Send("game_ui_trigger_red_vfx");
  EXPECT_TRUE(log.Contains("触发屏幕红特效"));
  EXPECT_EQ(engine::ImpulseManager::active_count(), 1u);
  // At 0.4 s the red is near its peak, with some tolerance because frames need not land on it
  // exactly. Another 0.45 s makes 0.85 s, past the 0.8 s limit, where alpha must be exactly 0.
  f.ui.StepSeconds(0.4);
  for (const char* mask : {"red_mask_l", "red_mask_r", "red_mask_u", "red_mask_d"})
    EXPECT_NEAR(f.ui.ColorOf("game_panel", mask).a, 1.0f, 0.05f) << mask;
  f.ui.StepSeconds(0.45);
  for (const char* mask : {"red_mask_l", "red_mask_r", "red_mask_u", "red_mask_d"})
    EXPECT_EQ(f.ui.ColorOf("game_panel", mask).a, 0.0f) << mask;
}

TEST(GameUIGamePanel, TheTopBarFadesInOncePerAttemptAndAResetBringsBackTheHomeStrip) {
  GameUIFixture f;
  f.Show("game_panel");
  Send("truck_control_ui_on_start_control");
  EXPECT_TRUE(f.ui.Active("game_panel", "box_top"));
  // Lets the first fade finish. The next start is checked without stepping a frame, so a restarted
  // fade would show as alpha 0 instead of 1.
  f.ui.StepSeconds(0.6);
  Send("truck_control_ui_on_start_control");  // a later input of the same attempt: no new fade
  EXPECT_EQ(f.ui.Alpha("game_panel", ""), 1.0f);
  Send("game_ui_on_reset_game");
  EXPECT_FALSE(f.ui.Active("game_panel", "box_top"));
  EXPECT_TRUE(f.ui.Active("home_panel", "box_level"));
  Send("truck_control_ui_on_start_control");
  EXPECT_EQ(f.ui.Alpha("game_panel", ""), 0.0f);  // fading in again
}

TEST(GameUIDurabilityPanel, TheOfferComesFromTheSecondStartAfterADefeatUntilAWin) {
  GameUIFixture f;
  // Stands for one start of the level and reports whether the offer is on screen afterwards. It
  // does not hide the panel, so an offer left open would also count as shown.
  auto start = [&] {
    Send("game_ui_after_animation_end");
    return f.Shown("durability_panel");
  };
  EXPECT_FALSE(start());
  Send("game_defeat");
  EXPECT_FALSE(start()) << "the first start after a defeat";
  Send("game_defeat");
  EXPECT_TRUE(start()) << "every later start before a win";
  // Hidden by hand so that the next start has to show the offer itself. No new defeat is sent,
  // which shows that starts after a defeat are what counts.
  UISystem::instance->GetUI("durability_panel")->HideItem();
  EXPECT_TRUE(start());
  f.ui.StepSeconds(1);
  f.ui.Press("durability_panel", "btn_ignore");
  EXPECT_FALSE(f.Shown("durability_panel"));
  Send("game_win");
  Send("game_defeat");
  EXPECT_FALSE(start()) << "a win cleared the earlier defeats";
  EXPECT_TRUE(start());
}

TEST(GameUIDurabilityPanel, TakingTheOfferAddsOnePointOnceThroughARewardedAd) {
  GameUIFixture f;
  Send("game_defeat");
  // The first start after the defeat makes no offer; the second one, sent after the health report,
  // does.
  Send("game_ui_after_animation_end");
  Send("hp_update", Content({2}));  // the level built again
  Send("game_ui_after_animation_end");
  ASSERT_TRUE(f.Shown("durability_panel"));
  f.ui.StepSeconds(1);
  f.ui.Press("durability_panel", "btn_get");
  // The reward comes through the frame loop, not inside the press, so the results are read after a
  // few frames.
  f.ui.StepFrames(3);
  EXPECT_EQ(f.CountCalls("hurt_up"), 1);
  // The fixture's level system only records hurt_up and sends nothing, so this message comes from
  // the UI side. It raises the shown health from 2 to 3.
  EXPECT_EQ(f.CountSent("level_system_hurt_up"), 1);
  EXPECT_FALSE(f.Shown("durability_panel"));
  EXPECT_EQ(f.save->reward_times, 1);
  EXPECT_EQ(f.save->rwtype, "durability");
  EXPECT_EQ(f.ui.Text("home_panel", "text_durability_number"), "3");
}

TEST(GameUIDurabilityPanel, AnOfferWithNoAdReadyShowsTheLoadingCoverAndAFailedAdClosesIt) {
  // The huge latency keeps the first rewarded ad from loading during the few seconds the test
  // runs.
  GameUIFixture f(engine::AdScript{.latency = 1e6});
  Send("game_defeat");
  Send("game_ui_after_animation_end");
  Send("game_ui_after_animation_end");
  f.ui.StepSeconds(1);
  EXPECT_FALSE(f.ui.Active("durability_panel", "btn_loading"));
  f.ui.Press("durability_panel", "btn_get");
  EXPECT_TRUE(f.ui.Active("durability_panel", "btn_loading"));
  EXPECT_TRUE(f.Shown("durability_panel"));
  EXPECT_EQ(f.CountCalls("hurt_up"), 0);
  // The ignore button still has to work while the loading cover shows, or the player would be held
  // in the offer until an ad arrives.
  f.ui.Press("durability_panel", "btn_ignore");
  EXPECT_FALSE(f.Shown("durability_panel"));
}

namespace {
// Shows the defeat panel, announces the defeat and steps 1.2 s so that the panel is ready for
// presses. Set defeat_by_time before calling it, since the fixture answers get_defeat_type from
// that flag.
void Defeat(GameUIFixture& f) {
  f.Show("defeat_panel");
  Send("game_ui_on_show_def_panel");
  f.ui.StepSeconds(1.2);
}
}  // namespace

TEST(GameUIDefeatPanel, TheCauseIsNamedAndRetryRestartsTheLevel) {
  GameUIFixture f;
  f.defeat_by_time = true;
  Defeat(f);
  EXPECT_TRUE(f.ui.Active("defeat_panel", "text_time"));
  EXPECT_FALSE(f.ui.Active("defeat_panel", "text_live"));
  // Hidden first, so that finding them shown afterwards proves that Retry brings them back.
  UISystem::instance->GetUI("home_panel")->HideItem();
  UISystem::instance->GetUI("truck_control_ui")->HideItem();
  f.ui.Press("defeat_panel", "btn_retry");
  // Checks the last recorded call, so Retry must not call another level function after
  // reset_level.
  EXPECT_EQ(f.level_calls.back(), "reset_level");
  EXPECT_EQ(f.CountSent("game_ui_on_reset_game"), 1);
  EXPECT_FALSE(f.Shown("defeat_panel"));
  for (const char* p : {"home_panel", "game_panel", "truck_control_ui"}) EXPECT_TRUE(f.Shown(p)) << p;
  EXPECT_EQ(f.save->retry_num, 1);
  EXPECT_EQ(f.save->next_level_status, "retry");
  EXPECT_EQ(f.save->click_button, "retry");
  // A second defeat on the same panel with the other cause: the label of the first one has to be
  // switched off again.
  f.defeat_by_time = false;
  Defeat(f);
  EXPECT_TRUE(f.ui.Active("defeat_panel", "text_live"));
  EXPECT_FALSE(f.ui.Active("defeat_panel", "text_time"));
}

TEST(GameUIDefeatPanel, ReviveContinuesInPlaceOnlyWhenTheRewardIsEarned) {
  {
    SCOPED_TRACE("ad ready and watched");
    GameUIFixture f;
    Defeat(f);
    f.ui.Press("defeat_panel", "btn_revive");
    f.ui.StepFrames(3);
    EXPECT_EQ(f.CountCalls("continue_level"), 1);
    EXPECT_EQ(f.CountSent("game_ui_on_revive_game"), 1);
    ASSERT_EQ(f.CountSent("game_state"), 1);
    EXPECT_FALSE(f.Shown("defeat_panel"));
    EXPECT_EQ(f.save->review_num, 1);
    EXPECT_EQ(f.save->rwtype, "review");
  }
  {
    SCOPED_TRACE("no ad ready: nothing changes");
    // The ad never finishes loading here. Unlike an ad that fails to show, this must not grey the
    // button, so the player can try again later.
    GameUIFixture f(engine::AdScript{.latency = 1e6});
    Defeat(f);
    f.ui.Press("defeat_panel", "btn_revive");
    f.ui.StepFrames(3);
    EXPECT_EQ(f.CountCalls("continue_level"), 0);
    EXPECT_TRUE(f.Shown("defeat_panel"));
    EXPECT_FALSE(f.ui.Active("defeat_panel", "btn_ash"));
  }
  {
    SCOPED_TRACE("the ad fails to show: greyed, and Retry clears it");
    // This ad loads, so the press gets as far as showing it, and the failure comes only then.
    GameUIFixture f(engine::AdScript{.latency = 0, .display_fails = true});
    Defeat(f);
    f.ui.Press("defeat_panel", "btn_revive");
    f.ui.StepFrames(3);
    EXPECT_EQ(f.CountCalls("continue_level"), 0);
    EXPECT_TRUE(f.ui.Active("defeat_panel", "btn_ash"));
    f.ui.Press("defeat_panel", "btn_retry");
    EXPECT_FALSE(f.ui.Active("defeat_panel", "btn_ash"));
    EXPECT_EQ(f.CountCalls("reset_level"), 1);
  }
  {
    SCOPED_TRACE("closed before the reward: nothing changes");
    // The ad does appear but ends without a reward, so the panel must wait for the reward and not
    // merely for the ad to close.
    GameUIFixture f(engine::AdScript{.latency = 0, .closes_early = true});
    Defeat(f);
    f.ui.Press("defeat_panel", "btn_revive");
    f.ui.StepFrames(3);
    EXPECT_EQ(f.CountCalls("continue_level"), 0);
    EXPECT_TRUE(f.Shown("defeat_panel"));
  }
}

// A series of quick taps on the gesture's object opens the ad debugger at the second tap by default
// and then runs its bound callbacks; a tap that comes too late ends a series without starting one.
// The gaps are unscaled time, so taps on a paused game count as well.
TEST(MultiClickInvoker, TheSecondQuickTapOpensTheAdDebuggerAndALateTapStartsNothing) {
  // gaps and opened need one entry per tap. opened holds running totals: {0, 1, 1, 2} means that
  // the second and fourth taps fire, the third one starting a new series. In {0, 1.5, 0.5, 0.5}
  // the second tap is too late and ends the series, the third starts one and the fourth fires.
  struct Case {
    const char* name;
    std::vector<double> gaps;    // seconds before each tap (the first is 0)
    std::vector<int> opened;     // debugger views asked for after each tap
    float time_scale;
  };
  for (const Case& c : {Case{"0.6 s apart", {0, 0.6}, {0, 1}, 1},
                        Case{"1.5 s apart, then two quick ones", {0, 1.5, 0.5, 0.5}, {0, 0, 0, 1}, 1},
                        Case{"a new series after one fired", {0, 0.5, 0.5, 0.5}, {0, 1, 1, 2}, 1},
                        Case{"0.98 s apart", {0, 0.98}, {0, 1}, 1},
                        Case{"on a paused game", {0, 0.6}, {0, 1}, 0},
                        Case{"on a paused game, 1.5 s apart", {0, 1.5, 1.5}, {0, 0, 0}, 0}}) {
    SCOPED_TRACE(c.name);
    GameUIFixture f;
    int fired = 0;
    MsgSystem::instance->RegistMsgAction("multi_click_done", MsgAction::Of([&](const ContentArray&) { ++fired; }));
    engine::Canvas* canvas = test::MakeCanvas("gesture", 50);
    engine::GameObject* area = test::MakeElement(canvas->transform(), "tap_area", {0, 0}, {300, 300});
    area->AddComponent<NoDrawingRayCast>();
    auto* invoker = area->AddComponent<MultiClickInvoker>();
    area->AddComponent<MsgSender>();
    // Wires the gesture to the MsgSender on the same object, found by component name. Each firing
    // then sends multi_click_done, and the handler above counts it in fired.
    engine::PersistentCall call;
    call.target = area;
    call.component = "MsgSender";
    call.method = "SendMsg";
    call.arg = std::string("multi_click_done");
    invoker->OnClick().calls.push_back(call);
    // Set after the fixture is built, so the panels load at normal speed and only the taps run on
    // the paused clock.
    engine::Time::SetTimeScale(c.time_scale);
    test::LogCapture log;
    const auto debugger = [&f] {
      int n = 0;
      for (const auto& r : f.sdk.requests()) n += r.op == engine::AdRequest::Op::Debugger;
      return n;
    };
    // Waiting for a 0.6 s gap steps about 0.567 s, and the two frames of the press supply the
    // remaining 0.033 s, so the clicks themselves lie 0.6 s apart.
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      // A press takes two frames; the click comes with the release.
      if (c.gaps[i] > 0) f.ui.StepSeconds(c.gaps[i] - 2.0 / 60);
      f.ui.Press("gesture", "tap_area");
      EXPECT_EQ(debugger(), c.opened[i]) << "after tap " << i + 1;
      EXPECT_EQ(fired, c.opened[i]) << "the callbacks run with each opening";
    }
    EXPECT_EQ(log.Contains("点击"), c.opened.back() > 0);
    // The time scale is global and would otherwise leave the next case, or the next test, on a
    // paused clock.
    engine::Time::SetTimeScale(1);
  }
}
