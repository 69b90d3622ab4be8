// The gameplay rules on the test course with a real truck and real rays: the finish share, the
// finishing show's order and pauses, the defeat, and the controls switching the measurement.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "DockrunSDK/TruckCollisibleComponent.h"
#include "EndPointProgress/EndPointProgressController.h"
#include "engine/physics/HingeJoint.h"
#include "modules/truck_control/TruckControler.h"
#include "modules/truck_game_logic/TruckGameLogic.h"
#include "modules/truck_game_logic/TruckGameLogicModule.h"
#include "tests/modules/LevelPlay.h"

namespace {

// Plays the end of a level: how much of the truck stands in the finish area, when that wins, and
// what a win or a defeat sets off. Rules adds the logic module and its shares to a played level,
// lays boxes as finish areas and reaches the module by function name. Each part of the truck has
// 200 sample points, and the percentage is the share of them over an area. Messages from the
// controls switch the measuring on and off, so a test usually sends one, steps a frame and then
// reads the result.
constexpr int kFinishArea = 8;

struct Rules : test::LevelPlay {
  TruckGameLogic* rules = nullptr;
  EndPointProgressController* shares = nullptr;

  // The point list and the level's own share are filled in before the module loads and the logic
  // starts. A level_share of 0 adds no entry, which leaves the default share in force.
  explicit Rules(const std::string& truck, float level_share = 0) : LevelPlay(truck) {
    shares = engine.world().CreateGameObject("EndPointProgressController")->AddComponent<EndPointProgressController>();
    // Offsets within ±0.4 of a cell, so an area edge half-way between two rows parts them cleanly.
    for (int k = 0; k < 200; ++k)
      shares->randomPointList.push_back({0.4f * std::sin(1.3f * k), 0.4f * std::cos(1.7f * k)});
    if (level_share > 0) shares->shares.progressList.push_back({save->level_id, level_share});
    auto* module = engine.world().CreateGameObject("truck_game_logic")->AddComponent<TruckGameLogicModule>();
    module->OnLoaded();
    rules = module->GetComponent<TruckGameLogic>();
    Call("start_game_logic", EmptyContent());
  }
  // Calls by name, as other modules do. An unknown function gives a null Variant.
  Variant Call(const char* function, const ContentArray& param = nullptr) {
    return APISystem::instance->CallAPI("truck_game_logic", function, param);
  }
  float Percent() { return Call("get_in_finish_area_percent").AsFloat(); }

  /// A finish area under a part: across its whole width (with a margin) and along it from 1 m ahead
  /// of its front to `to` metres behind the front.
  engine::GameObject* AreaUnder(const char* part, float to) {
    // TruckCourse:: is needed because the parameter named part hides the member function. The same
    // holds in Length.
    engine::Transform* p = TruckCourse::part(part)->transform()->Find("point");
    const engine::Vector3 fl = p->Find("front_l")->position(), fr = p->Find("front_r")->position(),
                          bl = p->Find("back_l")->position();
    const float width = (fr - fl).Magnitude();
    // Both directions come from the part's corner points, so the box follows the part however it
    // stands. The front corners must lie apart, as their distance is a divisor.
    const engine::Vector3 across = (fr - fl) / width, along = (bl - fl).Normalized();
    const float from = -1.0f;
    // The box runs from 1 m ahead of the front to `to` metres behind it, so its centre is at their
    // mean: with `to` at 7 it is 8 m long and centred 3 m behind the front.
    engine::Vector3 centre = fl + across * (width / 2) + along * ((from + to) / 2);
    centre.y = 0.01f;
    // LookRotation turns the box's z side along the part, so the third size is its length. The
    // extra 0.6 m of width leaves 0.3 m on each side.
    return Box("finish_area", centre, {width + 0.6f, 0.02f, to - from}, kFinishArea,
               engine::Quaternion::LookRotation(along));
  }
  float Length(const char* part) {
    engine::Transform* p = TruckCourse::part(part)->transform()->Find("point");
    return (p->Find("back_l")->position() - p->Find("front_l")->position()).Magnitude();
  }
  // Stands in for a finger on the wheel: this message switches the measuring on without the real
  // controls.
  void Operate() { Send("truck_control_ui_on_touch_begin", EmptyContent()); }
};

struct ShareCase {
  const char* what;
  const char* truck;
  float rows_in;  // rows of 20 along the tractor under the area; > 20 covers all of it, < 0 none
  bool trailer_away;
  float level_share;  // 0: the default
  float percent;
  bool won;
};

TEST(TruckGameLogic, TheShareOfSamplePointsOverTheFinishAreaDecidesTheWin) {
  const ShareCase cases[] = {
      {"fully in", "truck_van", 30, false, 0, 100, true},
      {"front half in", "truck_van", 10, false, 0, 50, false},
      {"out", "truck_van", -1, false, 0, 0, false},
      {"180 of 200 at the default 0.9", "truck_van", 18, false, 0, 90, true},
      {"170 of 200 at the default 0.9", "truck_van", 17, false, 0, 85, false},
      {"170 of 200 where the level asks 0.85", "truck_van", 17, false, 0.85f, 85, true},
      {"tractor in, trailer out", "truck_semi", 30, true, 0, 50, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    Rules r(c.truck, c.level_share);
    // One set of points for each part: the semi has a tractor and a trailer, the van a single
    // body.
    ASSERT_EQ(r.rules->truck_points.size(), std::string(c.truck) == "truck_semi" ? 2u : 1u);
    if (c.trailer_away) {
      // Unhitched and parked aside, so no trailer point can be over the area.
      r.part("truck")->GetComponent<engine::HingeJoint>()->SetEnabled(false);
      r.part("trailer")->transform()->SetPosition(r.part("trailer")->transform()->position() + engine::Vector3{40, 0, 0});
    }
    const float length = r.Length("truck");
    // 20 rows have 19 gaps, so row i lies at length * i / 19 and the edge is put half a gap past
    // the last row wanted. For 18 rows it is at 17.5 / 19: rows 0 to 17 are in, and 18 * 10 points
    // make 180 of 200, or 90 percent. Offsets of up to 0.4 of a cell cannot carry a point over it.
    if (c.rows_in >= 0) r.AreaUnder("truck", c.rows_in >= 20 ? length + 1 : length * (c.rows_in - 0.5f) / 19);
    r.Operate();
    r.engine->StepFrame();
    EXPECT_FLOAT_EQ(r.Percent(), c.percent);
    r.engine->StepFrame();  // the arrow follows from the frame after the elements were first asked for
    // 90 percent wins at a share of 0.9, so reaching the share exactly is enough.
    EXPECT_EQ(r.rules->is_finsh, c.won);
    // The arrow points the way only while no sample point is over the area.
    EXPECT_EQ(r.Element("arrow")->active_self(), c.percent == 0);
  }
}

// The measurement casts a part's rays together, against the finish area's colliders alone and none
// when the part is nowhere over them; each count must be the one of a plain ray per point.
TEST(TruckGameLogic, TheMeasurementCountsAsOneRayPerPointDoes) {
  struct Pose {
    const char* what;
    const char* truck;
    std::function<void(Rules&)> lay;
    // Bounds on the count, so that two methods that agree on a wrong number, such as 0, do not
    // pass.
    int least, most;  // the count expected, within
  };
  // Like AreaUnder, but with a free start, a turn in degrees about the vertical and a choice
  // between trigger and solid box. It is 0.1 m thick with its centre at 0.05, so it rests on the
  // ground.
  const auto bay = [](Rules& r, float from, float to, float turn = 0, bool trigger = true) {
    // Along the tractor from `from` to `to` metres behind its front, across its width and more.
    engine::Transform* p = r.part("truck")->transform()->Find("point");
    const engine::Vector3 fl = p->Find("front_l")->position(), fr = p->Find("front_r")->position(),
                          bl = p->Find("back_l")->position();
    const engine::Vector3 across = (fr - fl).Normalized(), along = (bl - fl).Normalized();
    engine::Vector3 centre = fl + across * ((fr - fl).Magnitude() / 2) + along * ((from + to) / 2);
    centre.y = 0.05f;
    return r.Box("finish_area", centre, {(fr - fl).Magnitude() + 0.6f, 0.1f, to - from}, kFinishArea,
                 engine::Quaternion::LookRotation(along) * engine::Quaternion::Euler(0, turn, 0), trigger);
  };
  // In the straddling pose the edge is at 0.37 * 19 = 7.03, right on row 7. Rows 8 to 19 give 120
  // points and the offsets decide which of row 7's ten are in, so the count falls within the
  // bounds but is not a round number of rows.
  const Pose poses[] = {
      {"inside", "truck_van", [&](Rules& r) { bay(r, -1, r.Length("truck") + 1); }, 200, 200},
      {"outside", "truck_van", [&](Rules& r) { bay(r, r.Length("truck") + 2, r.Length("truck") + 8); }, 0, 0},
      {"nothing anywhere", "truck_van", [](Rules&) {}, 0, 0},
      {"straddling the edge", "truck_van", [&](Rules& r) { bay(r, r.Length("truck") * 0.37f, r.Length("truck") + 1); }, 100, 140},
      {"over a gap between two", "truck_van",
       [&](Rules& r) {
         // Two areas with 0.4 m between them. Points over the gap must not count, although they
         // lie within the span of both boxes.
         bay(r, -1, r.Length("truck") * 0.45f);
         bay(r, r.Length("truck") * 0.45f + 0.4f, r.Length("truck") + 1);
       },
       150, 199},
      {"a solid bay, turned", "truck_van", [&](Rules& r) { bay(r, -1, r.Length("truck") * 0.6f, 20, false); }, 40, 180},
      {"a beam over the bay (another layer)", "truck_van",
       [&](Rules& r) {
         // The beam lies above the bay and below the truck, on a layer other than the finish
         // area's. It must not stop the rays, so all 200 points still count.
         bay(r, -1, r.Length("truck") + 1);
         engine::Transform* p = r.part("truck")->transform()->Find("point");
         engine::Vector3 under = (p->Find("front_l")->position() + p->Find("back_r")->position()) * 0.5f;
         under.y = 0.2f;
         r.Box("beam", under, {6, 0.05f, 1.5f}, 5);
       },
       200, 200},
      {"tractor in, trailer partly", "truck_semi",
       [&](Rules& r) { bay(r, -1, r.Length("truck") + r.Length("trailer") * 0.5f + 1.5f); }, 201, 399},
  };
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.what);
    Rules r(pose.truck);
    pose.lay(r);
    r.engine->StepFrame();  // the boxes take their sizes in a physics step
    // Called directly, since no touch was sent and the frame alone would not measure.
    r.rules->CheckInFinishCount();
    int plain = 0;
    std::array<engine::Vector3, TruckGameLogic::kPointsPerPart> points;
    for (const TruckPoints& part : r.rules->truck_points) {
      ASSERT_TRUE(r.rules->SamplePoints(part, points));
      // The reference count: the same sample points, each asked about on its own.
      for (const engine::Vector3& q : points) plain += r.rules->IsPointInFinishArea(q) ? 1 : 0;
    }
    EXPECT_EQ(r.rules->in_finish_area_count, plain);
    EXPECT_GE(plain, pose.least);
    EXPECT_LE(plain, pose.most);
  }
}

TEST(TruckGameLogic, AWinFreezesTheTruckAndPlaysTheShowWithItsPausesBeforeTheVictory) {
  Rules r("truck_van");
  r.AreaUnder("truck", r.Length("truck") + 1);
  r.Operate();
  r.engine->StepFrame();
  ASSERT_TRUE(r.rules->is_finsh);
  // The win comes in the frame just run, so this is the time from which the show's pauses are
  // counted.
  const float t0 = engine::Time::time();
  std::vector<std::string> at_once;
  // Sounds all travel under the name PlayEffect, so each is replaced by its own name to make the
  // order readable.
  for (const auto& s : r.sent) {
    EXPECT_FLOAT_EQ(s.time, t0);
    at_once.push_back(s.name == "PlayEffect" ? At(s.content, 0).AsString() : s.name);
  }
  EXPECT_EQ(at_once, (std::vector<std::string>{"stop_truck_rig", "add_camera_fx", "game_finish", "OpenDestinationShake",
                                               "DestinationSound", "StopBackupSound", "StopDrivingSound",
                                               "StopIdlingSound", "StopDrivingSound"}));
  EXPECT_TRUE(r.Body("truck")->is_kinematic);
  EXPECT_FALSE(r.Element("finish_vfx_bule")->active_self());
  EXPECT_TRUE(r.Element("finish_vfx_green")->GetComponent<engine::ParticleSystem>()->is_playing());
  // game_state waits for the end of the show, so the level does not yet count as over.
  EXPECT_TRUE(r.Sent_("game_state").empty());

  r.sent.clear();
  // Longer than the whole show, which ends 2.55 s after the win.
  r.Run(3);
  std::vector<std::string> later;
  for (const auto& s : r.sent) later.push_back(s.name == "PlayEffect" ? At(s.content, 0).AsString() : s.name);
  EXPECT_EQ(later, (std::vector<std::string>{"add_camera_fx_switch", "FireworksSound", "game_win", "game_state",
                                             "home_panel_hide_time", "game_ui_on_show_vic_panel"}));
  // A pause ends on a frame, so a message may come up to one frame late; the 1e-4 covers rounding.
  const float frame = 1.0f / 60 + 1e-4f;
  EXPECT_NEAR(r.Sent_("add_camera_fx_switch").at(0).time - t0, 0.45f + 0.1f + 1.5f, frame);
  // Half a second after the camera switch at 0.45 + 0.1 + 1.5 = 2.05 s.
  EXPECT_NEAR(r.Sent_("game_win").at(0).time - t0, 2.55f, frame);
  EXPECT_TRUE(At(r.Sent_("game_state").at(0).content, 0).AsBool());
  EXPECT_EQ(r.save->result, "victory");
  // The play is over for the truck's touches too.
  EXPECT_TRUE(r.part("truck")->GetComponent<TruckCollisibleComponent>()->is_game);
}

TEST(TruckGameLogic, ADefeatFreezesTheTruckAndEndsThePlayUntilARevive) {
  Rules r("truck_van");
  // Set by hand, so that the defeat has something to take away.
  for (TruckControler* c : {r.tractor()}) c->is_control = true;
  r.Operate();
  r.engine->StepFrame();
  ASSERT_FALSE(r.Body("truck")->is_kinematic);
  Send("game_defeat");
  // Read without running a frame: the defeat acts as soon as the message is sent.
  EXPECT_FALSE(r.tractor()->is_control);
  EXPECT_TRUE(r.Body("truck")->is_kinematic);
  EXPECT_TRUE(r.rules->is_finsh);
  EXPECT_TRUE(At(r.Sent_("game_state").at(0).content, 0).AsBool());
  EXPECT_EQ(r.Sent_("game_finish").size(), 1u);
  EXPECT_EQ(r.Sent_("game_ui_on_show_def_panel").size(), 1u);
  EXPECT_EQ(r.save->result, "fail");
  // Parked in the area after the defeat: no win while the level is over...
  r.AreaUnder("truck", r.Length("truck") + 1);
  r.Run(0.5f);
  EXPECT_TRUE(r.Sent_("game_win").empty());
  // The measuring goes on after the defeat and finds the truck fully in, so it is the ended level
  // that holds the win back.
  EXPECT_FLOAT_EQ(r.Percent(), 100);
  // ...and the win test runs again after a revive.
  Send("game_ui_on_revive_game");
  r.engine->StepFrame();
  // The first came with the defeat, the second with the win that the revive made possible.
  EXPECT_EQ(r.Sent_("stop_truck_rig").size(), 2u);
  Send("truck_control_ui_on_touch_finish", EmptyContent());
  r.Call("set_is_finsh_false");
  EXPECT_FALSE(r.rules->is_finsh);
  EXPECT_FALSE(At(r.Sent_("game_state").back().content, 0).AsBool());
  // The show started after the revive would send game_win at 2.55 s. 3 s without one prove that it
  // was stopped.
  r.Run(3);
  EXPECT_TRUE(r.Sent_("game_win").empty()) << "a new level stops the show of the one left";
}

TEST(TruckGameLogic, TheControlsSwitchTheMeasurementAndTheArrowKeepsItsLastState) {
  Rules r("truck_van");
  // Half the length is (10 - 0.5) / 19, half-way between the tenth and eleventh rows, so 10 rows
  // of 10 points are in.
  engine::GameObject* area = r.AreaUnder("truck", r.Length("truck") / 2);
  r.engine->StepFrame();
  EXPECT_EQ(r.rules->in_finish_area_count, 0) << "not measured before the controls are touched";
  Send("truck_control_ui_on_drag", EmptyContent());
  r.engine->StepFrame();
  EXPECT_EQ(r.rules->in_finish_area_count, 100);
  r.engine->StepFrame();
  EXPECT_FALSE(r.Element("arrow")->active_self());
  Send("truck_control_ui_on_drag_finish", EmptyContent());
  area->world()->Destroy(area);
  r.Run(0.1f);
  // The area is gone, but the drag's end has switched the measuring off, so the count and the
  // arrow keep their last values.
  EXPECT_EQ(r.rules->in_finish_area_count, 100);
  EXPECT_FALSE(r.Element("arrow")->active_self());
  Send("truck_control_ui_on_drag_begin", EmptyContent());
  r.engine->StepFrame();
  // A new drag measures again at once, finds no area and brings the arrow back.
  EXPECT_EQ(r.rules->in_finish_area_count, 0);
  EXPECT_TRUE(r.Element("arrow")->active_self());
  r.Call("set_is_move_truck");
  EXPECT_FALSE(r.rules->is_truck_moving);
  EXPECT_TRUE(r.Call("no_such_function").is_null());
}

}  // namespace
