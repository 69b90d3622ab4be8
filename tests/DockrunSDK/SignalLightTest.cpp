// The signal light's phases, countdown and crossing car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DockrunSDK/DockrunSignalLight.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"
#include "engine/ui/Canvas.h"

namespace {
// Holds a small crossing built in an engine world. The raw pointers refer to objects of that
// world, so they are of use only while `engine` lives; it is declared first and so destroyed last.
struct Light {
  test::TestEngine engine;
  DockrunSignalLight* light;
  engine::Text* text;
  engine::GameObject *red, *green, *car;
  engine::Transform *start, *end;
  Light() {
    engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    red = engine.world().CreateGameObject("red");
    green = engine.world().CreateGameObject("green");
    start = engine.world().CreateGameObject("start")->transform();
    end = engine.world().CreateGameObject("end")->transform();
    // The ends lie 20 m apart along x alone, so a test can read the car's progress from x; at 10
    // m/s the crossing takes 2 s, or 120 frames.
    start->SetPosition({-10, 0, 0});
    end->SetPosition({10, 0, 0});
    car = engine.world().CreateGameObject("ai_car");
    // With gravity on, the body would pick up a downward speed and upset the check for zero
    // velocity after a hit.
    car->AddComponent<engine::Rigidbody>()->use_gravity = false;
    car->SetActive(false);
    text = test::MakeElement(test::MakeCanvas("Canvas")->transform(), "count", {0, 0}, {100, 100})
               ->AddComponent<engine::Text>();
    light = engine.world().CreateGameObject("signal_light")->AddComponent<DockrunSignalLight>();
    light->red_light = red->transform();
    light->green_light = green->transform();
    light->time_text = text;
    light->ai_car = car->transform();
    light->start_pos = start;
    light->end_pos = end;
    light->move_speed = 600;  // 10 m/s at 60 frames a second
  }
  void FirstClick() { MsgSystem::instance->SendMsg("OnFirstClick", nullptr); }
};
}  // namespace

TEST(DockrunSignalLight, PhasesOfFourSecondsWithACountdownFromFiveAfterTheFirstControl) {
  Light l;
  // Half a second without a click: had the countdown been running, a 4 would show by now.
  l.engine->StepFrames(30);
  EXPECT_FALSE(l.light->is_green);
  EXPECT_TRUE(l.red->active_self());
  EXPECT_EQ(l.text->text, "5") << "stands until the player's first control";
  EXPECT_EQ(l.text->color, engine::Color(1, 0, 0, 1));
  l.FirstClick();
  // The countdown per frame, folded into runs: (shown text, frames) while watching the phase.
  struct Run {
    std::string text;
    int frames;
  };
  std::vector<Run> runs;
  int green_at = -1, red_again_at = -1, wrong_lamps = 0;
  // Two phases take about 480 frames; the bound of 600 ends the loop if the light gets stuck,
  // leaving the frame numbers at -1 so the checks below fail.
  for (int frame = 0; frame < 600 && red_again_at < 0; ++frame) {
    l.engine->StepFrame();
    if (l.light->is_green && green_at < 0) green_at = frame;
    if (!l.light->is_green && green_at >= 0 && red_again_at < 0) red_again_at = frame;
    if (l.green->active_self() != l.light->is_green || l.red->active_self() == l.light->is_green) ++wrong_lamps;
    if (runs.empty() || runs.back().text != l.text->text) runs.push_back({l.text->text, 0});
    ++runs.back().frames;
  }
  EXPECT_NEAR(green_at, 240, 1) << "green after about 4 s";
  EXPECT_NEAR(red_again_at - green_at, 240, 1) << "red again about 4 s later";
  EXPECT_EQ(wrong_lamps, 0) << "one lamp on, the phase's";
  // Each phase counts 5 for one frame, then 4, 3, 2, 1 for about a second each.
  ASSERT_GE(runs.size(), 10u);
  const char* expected[] = {"5", "4", "3", "2", "1"};
  for (int phase = 0; phase < 2; ++phase) {
    // Runs 0 to 4 belong to the red phase, 5 to 9 to the green one, and the jump from 1 back to 5
    // keeps them apart. The frame that ends the loop is folded in too and can open an eleventh
    // run, hence "at least ten" above.
    const size_t first = phase == 0 ? 0 : 5;
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(testing::Message() << "phase " << phase << " count " << expected[i]);
      EXPECT_EQ(runs[first + i].text, expected[i]);
      if (i == 0) EXPECT_EQ(runs[first + i].frames, 1);
      else EXPECT_NEAR(runs[first + i].frames, 60, 1);
    }
  }
}

TEST(DockrunSignalLight, EveryRedPhaseSendsTheCarAcrossUntilItArrivesOrIsHit) {
  Light l;
  l.engine->StepFrame();
  EXPECT_TRUE(l.car->active_self()) << "the first red sends the car";
  EXPECT_EQ(l.car->transform()->position(), l.start->position());
  EXPECT_TRUE(l.light->is_run);
  l.FirstClick();
  l.engine->StepFrames(60);
  const float x = l.car->transform()->position().x;
  EXPECT_NEAR(x, 0, 0.5f) << "10 m in the first second";
  EXPECT_NEAR(l.car->transform()->forward().x, 1, 1e-4f);
  // It arrives and goes before the light turns green (at about 4 s), and comes back at the next red.
  l.engine->StepFrames(90);
  // 150 frames after the click is 2.5 s, past the 2 s crossing.
  EXPECT_FALSE(l.car->active_self());
  EXPECT_FALSE(l.light->is_run);
  // Now 330 frames, or 5.5 s, after the click: inside the green phase, which runs from about 4 s
  // to 8 s.
  l.engine->StepFrames(180);
  EXPECT_TRUE(l.light->is_green);
  EXPECT_FALSE(l.car->active_self());
  // Stepping stops on the frame of the change, so the car is still close to the start: one frame
  // moves it about 0.17 m, within the 0.2 allowed below.
  for (int i = 0; i < 300 && l.light->is_green; ++i) l.engine->StepFrame();
  EXPECT_FALSE(l.light->is_green);
  EXPECT_TRUE(l.car->active_self());
  EXPECT_NEAR(l.car->transform()->position().x, -10.0f, 0.2f) << "placed at the start again";
  // A hit stops it where it is for the rest of the level: it neither drives on nor coasts.
  l.engine->StepFrames(30);
  l.light->is_stop = true;
  // One frame lets the light act on the flag before the resting place is taken.
  l.engine->StepFrame();
  const engine::Vector3 held = l.car->transform()->position();
  l.engine->StepFrames(120);
  EXPECT_LT(engine::Vector3::Distance(l.car->transform()->position(), held), 1e-3f);
  EXPECT_EQ(l.car->GetComponent<engine::Rigidbody>()->velocity().Magnitude(), 0);
}
