// The driving controls through real pointer events on the shipped module: the wheel's drag, lock
// and spring-back, the throttle ramp per physics step, the gear buttons, the first touch, the
// level's messages, and the keys and pads going the same way as a finger.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/scene/Template.h"
#include "engine/core/Clock.h"
#include "engine/ui/Canvas.h"
#include "tests/modules/truck_control_ui/ControlsFixture.h"

namespace {
using test::Controls;

// Drives the loaded controls with pointer events, inputs and level messages, and checks the
// angles, gear and throttle they leave behind. An event goes in through the UI driver or the input
// object, the controls change their state, and the requests and messages they send land in the
// fixture's two logs. The logs also fill while the fixture loads and steps, so tests clear them or
// note their size before the action they check. Physics steps add motor requests of their own,
// which some tests have to filter out.
TEST(TruckControlUI, LoadsFromTheCatalogueWithItsSettingsAndPhoneSizedLayout) {
  Controls c;
  EXPECT_EQ(UISystem::instance->GetUI("truck_control_ui"), c.ui);
  EXPECT_EQ(c.ui->rotate_limit_angle, 270.0f);
  EXPECT_EQ(c.ui->recover_speed, 720.0f);
  EXPECT_GT(c.ui->torque_accelerating_curve.keys().size(), 1u);
  EXPECT_TRUE(c.Shown("btn_drive"));
  EXPECT_FALSE(c.Shown("btn_back"));
  // Thumb-sized at the bottom of the portrait screen: the wheel on the right, the gears on the left.
  EXPECT_GT(c.Centre().x, 540);
  // The screen is 1080 by 1920 with y counted from the bottom, so 540 is the middle and 640 is a
  // third of the way up.
  EXPECT_LT(c.Centre().y, 640);
  EXPECT_NEAR(c.ui->image_steering->rect().width, 420, 1);
  auto* drive = c.ui->btn_drive->game_object()->GetComponent<engine::RectTransform>();
  EXPECT_GE(drive->rect().width, 160);
  EXPECT_LT(drive->WorldCenter().x, 540);
  EXPECT_EQ(c.ui->center_pos, c.Centre());
}

TEST(TruckControlUI, ASettingThatIsNotANumberStopsTheModuleNamingIt) {
  for (const char* setting : {"rotate_limit_angle", "recover_speed"}) {
    SCOPED_TRACE(setting);
    // The Controls fixture is not used, because its constructor loads the module and would leave
    // no chance to plant the bad value.
    test::TestEngine engine;
    GameServices services{*engine};
    RegisterGameClasses();
    engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    engine.world().CreateGameObject("UISystem")->AddComponent<UISystem>();
    // This builds the module's objects without loading them. The settings can be changed here and
    // are read in OnLoaded below.
    engine::GameObject* module = engine::InstantiateKey("modules/truck_control_ui.json");
    auto* info = module->GetComponent<ModuleItemInfo>();
    for (ModuleStrings& s : info->module_strings)
      if (s.string_name == setting) s.string_value = "fast";
    try {
      info->OnLoaded();
      // Reached only if OnLoaded did not throw.
      ADD_FAILURE() << "loaded with a bad setting";
    } catch (const std::runtime_error& e) {
      // The error has to name both the setting and the value in quotes, so that whoever edits the
      // module's data can find the entry.
      EXPECT_NE(std::string(e.what()).find(setting), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"fast\""), std::string::npos) << e.what();
    }
  }
}

TEST(TruckControlUI, DraggingTurnsTheWheelByTheFingersAngleWithinTheLockWithoutStoringOvershoot) {
  struct Case {
    const char* what;
    std::vector<float> path;  // finger angles on the rim, clockwise from the top
    float wheel;
  };
  // Joins two finger paths and drops b's first angle, which repeats a's last: Turn(540) ends at
  // 540 and Sweep(540, 495) starts there. b must not be empty.
  auto join = [](std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin() + 1, b.end());
    return a;
  };
  // The fourth case shows that turning past the lock is not stored. The finger goes to 540 while
  // the wheel stops at 270, and 45 degrees back gives 225. Had the overshoot been kept, 540 - 45 =
  // 495 would still be held at 270.
  const Case cases[] = {
      {"a quarter turn clockwise is a right turn", Controls::Turn(90), 90},
      {"a quarter turn counter-clockwise", Controls::Turn(-90), -90},
      {"one and a half turns clockwise stop at the lock", Controls::Turn(540), 270},
      {"turning back starts from the lock at once", join(Controls::Turn(540), Controls::Sweep(540, 495)), 225},
      {"a small turn", Controls::Turn(30), 30},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Controls c;
    c.DragThrough(k.path);
    EXPECT_TRUE(c.ui->is_steering);
    EXPECT_NEAR(c.ui->real_steer_angle, k.wheel, 0.05f);
    EXPECT_NEAR(c.ui->steer_angle, k.wheel, 0.05f);
    // ImageAngle comes from atan2 and lies between -180 and 180, so a wheel at 270 reads as -90.
    // The difference of -360 has a remainder of 0, so full turns drop out of the comparison.
    const float shown = std::remainder(c.ImageAngle() - k.wheel, 360.0f);
    EXPECT_NEAR(shown, 0, 0.05f) << "the image turns clockwise by the wheel angle";
    // The steering request is the angle as a share of the lock.
    c.engine->StepFrames(3);
    // Parameter 0 is the motor and 1 the steering. Three frames last 0.05 s, long enough to hold a
    // physics step of 0.02 s, so the last request carries the final angle: 225 / 270 = 0.833.
    EXPECT_NEAR(At(c.CallsOf("set_motor_steering").back().param, 1).AsFloat(), k.wheel / 270, 1e-4f);
  }
}

TEST(TruckControlUI, AfterTheScreenChangesSizeTheWheelTurnsAboutWhereItIsDrawnNow) {
  Controls c;
  const engine::Vector2 loaded_at = c.ui->center_pos;
  engine::Screen::SetSize(540, 960);  // a window made smaller after loading
  engine::Canvas::RefreshAll();        // as drawing the frame does
  // Without a clear move of the wheel, a centre kept from loading would pass the checks below as
  // well.
  ASSERT_GT(engine::Vector2::Distance(c.Centre(), loaded_at), 100) << "the wheel moved on screen";
  c.DragThrough(Controls::Turn(90), 80);  // inside the smaller wheel
  // The drag must have refreshed center_pos. Angles taken about the old centre would not add up to
  // the finger's 90 degrees.
  EXPECT_EQ(c.ui->center_pos, c.Centre());
  EXPECT_NEAR(c.ui->real_steer_angle, 90, 0.05f);
  // The fixture's destructor does not put the screen size back, so it is done here.
  engine::Screen::SetSize(1080, 1920);
}

TEST(TruckControlUI, LettingGoSpringsTheWheelBackAtTheRecoverSpeedFrameByFrame) {
  struct Case {
    float held;
    int frames_to_centre;
    float last_before_centre;
  };
  // 720 degrees per second at 60 frames per second: 12 degrees a frame; the last step snaps to 0.
  const Case cases[] = {{270, 23, 6}, {-100, 9, -4}, {30, 3, 6}};
  // From 270, 22 steps of 12 leave 6 and the 23rd snaps to 0. From -100, 8 steps leave -4 and the
  // 9th ends it. From 30, 2 steps leave 6 and the 3rd ends it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.held);
    Controls c;
    c.DragThrough(Controls::Turn(k.held));
    ASSERT_NEAR(c.ui->real_steer_angle, k.held, 0.05f);
    c.ui_driver.Up(c.OnRim(k.held));  // the release frame already springs back
    // The first entry is the angle after the release frame, so the number of entries equals the
    // number of frames that sprang back.
    std::vector<float> seen{c.ui->real_steer_angle};
    // The limit of 100 ends the loop if the wheel never reaches exactly 0, and the count check
    // then fails.
    while (c.ui->real_steer_angle != 0 && seen.size() < 100) {
      c.engine->StepFrame();
      seen.push_back(c.ui->real_steer_angle);
    }
    ASSERT_EQ(static_cast<int>(seen.size()), k.frames_to_centre);
    // The last entry is left out because it snaps to 0 and does not follow the line: 270 - 23 * 12
    // would be -6.
    for (size_t i = 0; i + 1 < seen.size(); ++i)
      EXPECT_NEAR(seen[i], k.held - (k.held > 0 ? 12.0f : -12.0f) * (i + 1), 0.01f) << "frame " << i;
    if (seen.size() > 1) {
      EXPECT_NEAR(seen[seen.size() - 2], k.last_before_centre, 0.01f);
    }
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_NEAR(std::remainder(c.ImageAngle(), 360.0f), 0, 0.01f);
  }
}

TEST(TruckControlUI, TheThrottleRampsByThePhysicsStepAndEveryStepSendsMotorAndSteering) {
  struct Phase {
    const char* what;
    bool reverse;
  };
  for (const Phase& phase : {Phase{"drive", false}, Phase{"reverse", true}}) {
    SCOPED_TRACE(phase.what);
    Controls c;
    // A level starts in drive, so one click on the shown button puts the controls in reverse
    // before the throttle is pressed.
    if (phase.reverse) c.ui_driver.Press("ModuleSystem", "btn_drive");
    const engine::Curve& curve = c.ui->torque_accelerating_curve;
    // The ramp ends at the curve's last key, and the timer is held between 0 and that time.
    const float max_time = curve.keys().back().time;
    // Pointer events reach the controls in the frame's per-frame step, after its physics steps: the
    // press counts from the next frame's steps and the release likewise.
    c.ui_driver.Down(c.Centre());
    // Taken after the press frame, whose physics steps ran before the press arrived and so do not
    // belong to the ramp.
    const size_t mark = c.CallsOf("set_motor_steering").size();
    const double fixed_before = engine::Clock::Current()->fixed_time();
    c.engine->StepFrames(89);  // 1.5 s held: past the ramp's end
    c.ui_driver.Up(c.Centre());
    // Counted after Up, because the release frame's physics steps still ran with the finger down.
    // The hold is therefore 89 + 1 = 90 frames, or 1.5 s.
    const size_t held_steps = c.CallsOf("set_motor_steering").size() - mark;
    c.engine->StepFrames(30);  // 0.5 s released
    const auto sent = c.CallsOf("set_motor_steering");
    // Rounded, because the fixed time is a sum of 0.02 steps and its quotient may fall just beside
    // a whole number.
    const long long steps = std::llround((engine::Clock::Current()->fixed_time() - fixed_before) / 0.02);
    ASSERT_EQ(static_cast<long long>(sent.size() - mark), steps) << "one request in every physics step";
    ASSERT_GE(held_steps * 0.02f, max_time) << "held to the ramp's end";
    float timer = 0;
    for (size_t i = mark; i < sent.size(); ++i) {
      const size_t step = i - mark + 1;
      // Replays the expected timer: 0.02 up for each held step, 0.02 down for each step after the
      // release, kept between 0 and the ramp's end. The clamp must come at each step, since time
      // held beyond the end must not delay the way down.
      timer = std::clamp(timer + (step <= held_steps ? 0.02f : -0.02f), 0.0f, max_time);
      const float m = curve.Evaluate(timer);
      // Reverse runs the same ramp with the motor's sign turned round.
      EXPECT_NEAR(At(sent[i].param, 0).AsFloat(), phase.reverse ? -m : m, 1e-4f) << "step " << step;
      // The finger pressed the wheel's centre and never moved, so no drag began and the steering
      // stays at 0.
      EXPECT_EQ(At(sent[i].param, 1).AsFloat(), 0.0f);
    }
    EXPECT_NEAR(c.ui->timer, timer, 1e-4f);
    // 30 frames are 0.5 s, or 25 steps of 0.02. The tolerance lets the frames hold one step more
    // or less.
    EXPECT_NEAR(timer, max_time - 0.5f, 0.021f) << "half a second back down the ramp";
  }
}

TEST(TruckControlUI, APressADragAndTheReleaseSendTheirMessagesAndDrivingRequestsInOrder) {
  Controls c;
  // Loading the module and its first frame may have filled both logs already.
  c.sent.clear();
  c.calls.clear();
  // The press at -15 starts no drag. The move to 0 both begins it and counts as its first drag
  // message, and the move to 20 gives the second.
  c.DragThrough({-15, 0, 20});
  // Physics steps send motor requests at their own rate, so these are taken out to leave the
  // requests caused by the finger.
  auto without_steps = [&](size_t from) {
    std::vector<std::string> out;
    for (const std::string& n : c.CallNames(from))
      if (n != "set_motor_steering") out.push_back(n);
    return out;
  };
  EXPECT_EQ(without_steps(0), (std::vector<std::string>{"set_brake", "set_control"}));
  EXPECT_FALSE(At(c.CallsOf("set_brake")[0].param, 0).AsBool());
  EXPECT_TRUE(At(c.CallsOf("set_control")[0].param, 0).AsBool());
  EXPECT_EQ(c.SentNames(), (std::vector<std::string>{
                               "PlayerLineDrive", "PlayEffect", "OnFirstClick",  // press: first control
                               "truck_control_ui_on_touch_begin", "truck_control_ui_on_start_control",
                               "game_ui_on_hide_teaching_steering", "PlayEffect", "PlayEffect",
                               "truck_control_ui_on_drag_begin", "truck_control_ui_on_start_control",  // drag
                               "truck_control_ui_on_drag", "truck_control_ui_on_drag"}));
  EXPECT_TRUE(At(c.sent[0].content, 0).AsBool());
  EXPECT_EQ(At(c.sent[1].content, 0).AsString(), "StartingSound");
  // Entry 8 is the drag's begin. It carries the point of the first move, not the point of the
  // press at -15.
  EXPECT_EQ(At(c.sent[8].content, 0).AsVector2(), c.OnRim(0));
  const size_t sent_mark = c.sent.size(), call_mark = c.calls.size();
  c.ui_driver.Up(c.OnRim(20));
  EXPECT_EQ(c.SentNames(sent_mark),
            (std::vector<std::string>{"PlayerLineDrive", "truck_control_ui_on_touch_finish", "PlayEffect", "PlayEffect",
                                      "truck_control_ui_on_drag_finish"}));
  EXPECT_FALSE(At(c.sent[sent_mark].content, 0).AsBool());
  EXPECT_EQ(At(c.sent.back().content, 0).AsVector2(), c.OnRim(20));
  // Up: brakes on and control off; the drag's end: motor and steering zero, brakes on.
  std::vector<std::string> up_calls;
  // The release frame runs its physics steps before it handles the release, and those still send a
  // running motor. Dropping requests with a motor other than 0 keeps the one that the drag's end
  // sends with zeros.
  for (size_t i = call_mark; i < c.calls.size(); ++i)
    if (!(c.calls[i].function == "set_motor_steering" && At(c.calls[i].param, 0).AsFloat() != 0)) up_calls.push_back(c.calls[i].function);
  // Only the first four are compared, as later requests could come from physics steps.
  EXPECT_EQ(std::vector<std::string>(up_calls.begin(), up_calls.begin() + 4),
            (std::vector<std::string>{"set_brake", "set_control", "set_motor_steering", "set_brake"}));
  EXPECT_FALSE(c.ui->is_accelerated);
  EXPECT_FALSE(c.ui->is_steering);
  // The press, the drag and the release together count as one operation.
  EXPECT_EQ(c.save->operate_num, 1);
}

TEST(TruckControlUI, TheGearButtonsSwitchThroughRealClicksAndCountAsOperations) {
  Controls c;
  c.calls.clear();
  c.sent.clear();
  // The shown button stands for the gear in use, so clicking btn_drive switches to reverse and
  // brings up btn_back.
  c.ui_driver.Press("ModuleSystem", "btn_drive");
  EXPECT_FALSE(c.ui->is_driving);
  EXPECT_FALSE(c.Shown("btn_drive"));
  EXPECT_TRUE(c.Shown("btn_back"));
  EXPECT_FALSE(At(c.CallsOf("set_drive").back().param, 0).AsBool());
  // A gear switch leaves the truck braked and without control until the wheel is pressed again.
  EXPECT_TRUE(At(c.CallsOf("set_brake").back().param, 0).AsBool());
  EXPECT_FALSE(At(c.CallsOf("set_control").back().param, 0).AsBool());
  EXPECT_EQ(c.CountSent("game_ui_on_hide_teaching_gears"), 1);
  EXPECT_EQ(c.CountSent("OpenGearShake"), 1);
  EXPECT_EQ(c.CountSent("OnFirstClick"), 1);
  EXPECT_EQ(c.countdown_starts, 1) << "a gear switch is a first control too";
  EXPECT_EQ(c.save->gear_num, 1);
  EXPECT_EQ(c.save->operate_num, 1);

  c.ui_driver.Press("ModuleSystem", "btn_back");
  EXPECT_TRUE(c.ui->is_driving);
  EXPECT_TRUE(c.Shown("btn_drive"));
  EXPECT_FALSE(c.Shown("btn_back"));
  EXPECT_TRUE(At(c.CallsOf("set_drive").back().param, 0).AsBool());
  EXPECT_EQ(c.CountSent("OpenGearShake"), 2);
  // The first control of a level is announced once, so the second switch adds no message.
  EXPECT_EQ(c.CountSent("OnFirstClick"), 1);
  EXPECT_EQ(c.save->gear_num, 2);

  // Once the level is over, the reset's switch to drive is no player operation; a switch to reverse is.
  c.ui_driver.Press("ModuleSystem", "btn_drive");
  Send("game_state", Content({true}));
  const int gears = c.save->gear_num;
  // The truck is in reverse here, so the reset really switches the gear. gear_num must stay as it
  // was, because the player did not do it.
  Send("game_ui_on_reset_game");
  EXPECT_EQ(c.save->gear_num, gears);
  EXPECT_TRUE(c.ui->is_driving);
  EXPECT_TRUE(c.Shown("btn_drive"));
  c.engine->StepFrame();
  c.ui_driver.Press("ModuleSystem", "btn_drive");
  // The level still counts as over, since no game_state with false was sent. The player's own
  // switch is counted all the same.
  EXPECT_EQ(c.save->gear_num, gears + 1);
}

TEST(TruckControlUI, TheFirstTouchOfALevelStartsTheClockAndTheCountersOnce) {
  Controls c;
  // The in-game panel, hidden until the player first takes control.
  auto* panel = c.engine.world().CreateGameObject("game_panel")->AddComponent<UIItem>();
  // Registered, so that the UI system knows the panel when the first touch has to show it.
  UISystem::instance->RegistUI(panel);
  panel->HideItem();
  // The saved count may not start at 0, so the checks below are made against this value.
  const int games = c.save->games;
  c.ui_driver.Press("ModuleSystem", "steering_root");
  EXPECT_EQ(c.countdown_starts, 1);
  EXPECT_TRUE(panel->game_object()->active_self());
  EXPECT_EQ(c.save->games, games + 1);
  EXPECT_TRUE(c.ui->is_start);
  // Neither a second touch nor a gear switch may start the countdown or count a game again.
  c.ui_driver.Press("ModuleSystem", "steering_root");
  c.ui_driver.Press("ModuleSystem", "btn_drive");
  EXPECT_EQ(c.countdown_starts, 1);
  EXPECT_EQ(c.save->games, games + 1);
  EXPECT_EQ(c.CountSent("OnFirstClick"), 1);

  // The level ends, the player retries: the next touch starts it all again.
  Send("game_state", Content({true}));
  Send("game_ui_on_reset_game");
  // The reset clears is_start, which lets the next touch count as a first one.
  EXPECT_FALSE(c.ui->is_start);
  c.ui_driver.Press("ModuleSystem", "steering_root");
  EXPECT_EQ(c.countdown_starts, 2);
  EXPECT_EQ(c.save->games, games + 2);
  EXPECT_EQ(c.CountSent("OnFirstClick"), 2);
}

TEST(TruckControlUI, TheLevelBuildPressesTheThrottleForOneFrame) {
  Controls c;
  c.calls.clear();
  Send("unpdate_truck_start");
  EXPECT_TRUE(c.ui->is_accelerated);
  // The whole list can be compared because no frame has run since the message, so no physics step
  // has added a motor request.
  EXPECT_EQ(c.CallNames(), (std::vector<std::string>{"set_brake", "set_control"}));
  EXPECT_FALSE(At(c.calls[0].param, 0).AsBool());
  EXPECT_TRUE(At(c.calls[1].param, 0).AsBool());
  // Two frames, so at least one of them holds a physics step.
  c.engine->StepFrames(2);
  const size_t steps = c.CallsOf("set_motor_steering").size();
  ASSERT_GE(steps, 1u);
  // Each physics step sends one request and adds 0.02 s to the timer, so two steps give 0.04.
  EXPECT_NEAR(c.ui->timer, 0.02f * steps, 1e-5f);
  c.calls.clear();
  Send("unpdate_truck_finish");
  EXPECT_FALSE(c.ui->is_accelerated);
  EXPECT_EQ(c.CallNames(), (std::vector<std::string>{"set_brake", "set_control"}));
  EXPECT_TRUE(At(c.calls[0].param, 0).AsBool());
  EXPECT_FALSE(At(c.calls[1].param, 0).AsBool());
  EXPECT_FALSE(c.ui->is_start) << "the level build is no player control";
}

TEST(TruckControlUI, TheEndOfALevelAndARevivePutTheWheelStraightAndTheGearInDrive) {
  for (const char* reset : {"game_ui_on_reset_game", "game_ui_on_revive_game"}) {
    SCOPED_TRACE(reset);
    Controls c;
    c.ui_driver.Press("ModuleSystem", "btn_drive");
    // The finger stays down with the wheel at 120 degrees, so the level ends in the middle of a
    // drag.
    c.DragThrough(Controls::Turn(120));
    const int operations = c.save->operate_num;
    Send("game_state", Content({true}));
    EXPECT_TRUE(c.ui->is_game_over);
    EXPECT_FALSE(c.ui->is_first);
    // No frame has run since the message. The wheel is set straight at once and does not spring
    // back at 12 degrees a frame, which would take 10 frames from 120.
    EXPECT_EQ(c.ui->real_steer_angle, 0.0f);
    EXPECT_EQ(c.ui->timer, 0.0f);
    EXPECT_NEAR(std::remainder(c.ImageAngle(), 360.0f), 0, 1e-3f);
    // The end of the level counts one operation although the finger is still down.
    EXPECT_EQ(c.save->operate_num, operations + 1);
    // Lifted only now, after the level's end has already straightened the wheel. The reset must
    // still find the controls ready to return to drive.
    c.ui_driver.Up(c.OnRim(120));
    Send("game_state", Content({false}));
    Send(reset);
    EXPECT_TRUE(c.ui->is_driving);
    EXPECT_FALSE(c.ui->is_start);
    EXPECT_TRUE(c.Shown("btn_drive"));
    EXPECT_FALSE(c.Shown("btn_back"));
    EXPECT_EQ(c.ui->image_steering->transform()->local_rotation(), engine::Quaternion());
  }
}

// The desktop's keys and a pad's stick act as a finger through the same handlers: the same
// messages, the same accumulation and lock, the same angles as the equivalent drag.
TEST(TruckControlKeys, KeysAndAPadStickTurnTheWheelAsAFingerDragWouldAndLettingGoSpringsItBack) {
  struct Case {
    const char* what;
    bool drive;
    float steering;  // the "Steering" axis: ±1 for a key, between for a stick
    int frames;
    float wheel;      // expected wheel angle, degrees
  };
  // A key turns the wheel 540 / 60 = 9 degrees a frame: 10 frames give 90, and 60 frames would
  // give 540 but stop at 270. A stick names a share of the lock instead, so 0.5 settles at 135
  // however long it is held.
  const Case cases[] = {
      {"W and D for 10 frames: a 90 degree drag", true, 1, 10, 90},   // 540 degrees a second
      {"A alone for 10 frames: a finger on the wheel all the same", false, -1, 10, -90},
      {"D held past the lock", true, 1, 60, 270},
      {"half the stick: half the lock", true, 0.5f, 60, 135},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    float by_finger = 0;
    {
      // The inner block destroys this fixture before the next one is built. Both set up services
      // that are reached through static instances, so they must not live at the same time.
      Controls finger;
      finger.DragThrough(Controls::Turn(k.wheel));
      by_finger = finger.ui->real_steer_angle;
    }
    Controls c;
    c.sent.clear();
    engine::Input& input = c.engine->input();
    input.SetButton("Drive", k.drive);
    input.SetAxis("Steering", k.steering);
    c.engine->StepFrames(k.frames);
    EXPECT_NEAR(c.ui->real_steer_angle, k.wheel, 0.05f);
    EXPECT_NEAR(c.ui->real_steer_angle, by_finger, 0.05f) << "the same angle as a finger dragged through it";
    // Holds in the second case too, where "Drive" is up: a turn key alone also presses the wheel.
    EXPECT_TRUE(c.ui->is_accelerated);
    EXPECT_TRUE(c.ui->is_steering);
    // Holding the inputs for many frames must act as one press and one drag, not as a new one each
    // frame.
    EXPECT_EQ(c.CountSent("truck_control_ui_on_touch_begin"), 1);
    EXPECT_EQ(c.CountSent("truck_control_ui_on_drag_begin"), 1);
    EXPECT_GE(c.CountSent("truck_control_ui_on_drag"), 1);

    input.SetButton("Drive", false);
    input.SetAxis("Steering", 0);
    c.engine->StepFrame();
    EXPECT_EQ(c.CountSent("truck_control_ui_on_touch_finish"), 1);
    EXPECT_EQ(c.CountSent("truck_control_ui_on_drag_finish"), 1);
    EXPECT_FALSE(c.ui->is_accelerated);
    // One frame after the release the wheel has already gone back 720 / 60 = 12 degrees: 270
    // becomes 258 and 135 becomes 123. Absolute values let the left turn share the check.
    EXPECT_NEAR(std::abs(c.ui->real_steer_angle), std::abs(k.wheel) - 12, 0.05f) << "springs back as after a finger";
  }
}

TEST(TruckControlKeys, ATurnKeyLetGoWhileDrivingBringsTheWheelBackAndTheGearKeyClicksTheShownButton) {
  Controls c;
  engine::Input& input = c.engine->input();
  input.SetButton("Drive", true);
  c.engine->StepFrames(2);
  EXPECT_TRUE(c.ui->is_accelerated);
  EXPECT_FALSE(c.ui->is_steering) << "held still: a press without a drag";
  input.SetAxis("Steering", 1);
  // 20 frames at 9 degrees each make 180, still short of the lock.
  c.engine->StepFrames(20);
  EXPECT_NEAR(c.ui->real_steer_angle, 180, 0.05f);
  // "Drive" stays down, so the axis at 0 guides the wheel back as a drag that goes on. No release
  // happens and no finish message is sent.
  input.SetAxis("Steering", 0);
  c.engine->StepFrames(20);
  EXPECT_NEAR(c.ui->real_steer_angle, 0, 0.05f);
  EXPECT_TRUE(c.ui->is_accelerated) << "still driving: the finger never left the wheel";
  EXPECT_EQ(c.CountSent("truck_control_ui_on_drag_finish"), 0);

  input.SetButton("Gear", true);
  c.engine->StepFrame();
  EXPECT_FALSE(c.ui->is_driving);
  EXPECT_TRUE(c.Shown("btn_back"));
  c.engine->StepFrames(3);
  EXPECT_FALSE(c.ui->is_driving) << "a held key is one press";
  input.SetButton("Gear", false);
  // Released and pressed again with no frame between. It must still count as a new press, so a
  // plain comparison of the button's state from frame to frame would miss it.
  input.SetButton("Gear", true);
  c.engine->StepFrame();
  EXPECT_TRUE(c.ui->is_driving);
  EXPECT_EQ(c.save->gear_num, 2);
}

}  // namespace
