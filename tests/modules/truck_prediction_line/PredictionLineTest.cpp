/*
 * Drives a truck's prediction lines through the message bus and checks when they show and where
 * they are drawn. A test builds the level fixture, hangs a line object on the truck, sends gear,
 * drive, steering or hitch angle messages, then reads the result from the line, its points or its
 * renderer. Messages act at once, while whether a line is drawn is compared after a stepped frame.
 * The animated line keeps its points in its own frame, whereas the Bezier line computes a curve in
 * world space. The last test repeats the main checks on shipped trucks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/graphics/LineRenderer.h"
#include "engine/timeline/Animator.h"
#include "modules/truck_prediction_line/ExecuteSetLine.h"
#include "modules/truck_prediction_line/PredictionLine.h"
#include "modules/truck_prediction_line/PredictionLineDebug.h"
#include "modules/truck_prediction_line/PredictionLineLogic.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "engine/platform/Files.h"
#include "tests/modules/LevelPlay.h"
#include "tests/support/TestEngine.h"
#include "tests/support/VecNear.h"

namespace {
using engine::Vector3;

// A truck object at the origin facing +Z, the level's finish point, the message bus and a
// "level_system" that hands out the elements, as a level has them.
struct Lines {
  // Holds the world that truck and finish point into, so both pointers are usable only as long as
  // the fixture lives.
  test::TestEngine engine;
  engine::GameObject* truck = nullptr;
  engine::Transform* finish = nullptr;
  int elements_asked = 0;

  Lines() {
    // The two systems come first because the rest of the fixture reaches them through their static
    // instance pointers.
    engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    engine.world().CreateGameObject("APISystem")->AddComponent<APISystem>();
    engine::GameObject* elements = engine.world().CreateGameObject("elements");
    finish = engine.world().CreateGameObject("finish_point", elements->transform())->transform();
    elements->AddComponent<CommonInfo>()->points.push_back({"finish_point", finish});
    // The handler captures this, so a Lines must stay where it was built; the tests keep it as a
    // local and never copy it.
    APISystem::instance->RegistAPI("level_system", [this, elements](const std::string& function, const ContentArray&) {
      // Any other function name gets an empty Variant, as if the level had nothing to give.
      if (function != "get_current_elements") return Variant();
      ++elements_asked;
      return Variant(static_cast<engine::Object*>(elements));
    });
    truck = engine.world().CreateGameObject("truck");
  }
  // A line object on the truck, with its renderer and points.
  template <class Line>
  Line* Add(bool head, const Vector3& at = {}) {
    // Being a child of the truck, the line turns with the truck's yaw, and the position given is
    // an offset in the truck's frame.
    engine::GameObject* g = engine.world().CreateGameObject(head ? "head" : "tail", truck->transform());
    g->transform()->SetLocalPosition(at);
    auto* renderer = g->AddComponent<engine::LineRenderer>();
    auto* line = g->AddComponent<Line>();
    // The fields that content would wire up are filled in by hand, before the first frame is
    // stepped.
    line->is_head = head;
    line->lineRenderer = renderer;
    // Only the animated line has an executeSetLine field, so the branch must be if constexpr: with
    // a plain if, Add<PredictionLine> would not compile.
    if constexpr (std::is_same_v<Line, PredictionLineLogic>) {
      line->executeSetLine = g->AddComponent<ExecuteSetLine>();
      renderer->use_world_space = false;  // as content has it
    }
    return line;
  }
  void Send(const char* message, Variant value) { MsgSystem::instance->SendMsg(message, Content({value})); }
  void Frame() { engine->StepFrame(); }
};

// Reads the renderer's own flag, not the line's decision. Comparing it with is_enabled() shows
// that the decision really reaches what is drawn.
bool Shown(PredictionLineBase* line) { return line->GetComponent<engine::LineRenderer>()->enabled(); }

// A line shows when the wheel is pressed, the gear message equals is_head (true is drive, false is
// reverse) and the finish lies on the side the line points to. Each case gets a fresh fixture, so
// no gear or press carries over.
TEST(PredictionLine, ShownOnlyWhilePressedInItsOwnGearWithTheFinishOnItsSide) {
  struct Case {
    bool head, gear, drive;
    float finish_z;  // ahead (+) or behind (-) the truck
    bool shown;
  };
  const Case cases[] = {
      {true, true, true, 20, true},     // driving forward towards the finish
      {true, true, false, 20, false},   // wheel not pressed
      {true, false, true, 20, false},   // reverse: not the head line's gear
      {true, true, true, -20, false},   // finish behind
      {false, false, true, -20, true},  // reversing towards the finish
      {false, false, true, 20, false},  // reversing away from it
      {false, true, true, -20, false},  // drive: not the tail line's gear
      {false, false, false, -20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "head " << c.head << " gear " << c.gear << " drive " << c.drive << " finish " << c.finish_z);
    Lines l;
    l.finish->SetPosition({0, 0, c.finish_z});
    // The line sits 3 m out at its own end of the truck, so a finish 20 m away on that side is
    // still 17 m beyond the line's origin.
    auto* line = l.Add<PredictionLineLogic>(c.head, {0, 0.06f, c.head ? 3.0f : -3.0f});
    l.Frame();
    EXPECT_FALSE(Shown(line)) << "hidden until pressed";
    // Gear goes first, so the press that follows already finds the right gear. The decision is
    // then read before a frame passes, and the renderer after one.
    l.Send("PlayerLineGear", c.gear);
    l.Send("PlayerLineDrive", c.drive);
    EXPECT_EQ(line->is_enabled(), c.shown) << "the test runs at once on a press";
    l.Frame();
    EXPECT_EQ(Shown(line), c.shown);
  }
}

// Pins the edge of the angle test: less than 90 degrees shows the line, exactly 90 hides it. The
// turned truck proves that the angle is measured from the line's heading and not from world north.
TEST(PredictionLine, AFinishExactlyBesideTheLineHidesItAndOneATenthOfADegreeAheadShowsIt) {
  struct Case {
    float yaw, degrees_off_the_line;
    bool shown;
  };
  // The line's angle to the finish, on a truck facing north and one facing east.
  const Case cases[] = {{0, 90, false}, {0, 89.9f, true}, {0, 90.1f, false}, {90, 90, false}, {90, 89.9f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "truck yaw " << c.yaw << ", finish " << c.degrees_off_the_line << " degrees off");
    // Both kinds of line go through the same cases, since the animated one and the Bezier one are
    // laid flat in different ways yet must agree on the angle.
    for (bool logic : {true, false}) {
      Lines l;
      l.truck->transform()->SetEulerAngles({0, c.yaw, 0});
      PredictionLineBase* line = nullptr;
      if (logic) {
        line = l.Add<PredictionLineLogic>(true);
      } else {
        line = l.Add<PredictionLine>(true);
        line->transform()->SetLocalEulerAngles({90, 0, 0});  // content lays the Bezier line flat
      }
      l.Frame();
      // The bearing is counted from +Z towards +X. With yaw 90 and 89.9 degrees off, it is 179.9:
      // the finish is 10 m to the south but about 0.017 m east, which is just ahead of a line
      // facing east.
      const float a = (c.degrees_off_the_line + c.yaw) * 3.14159265f / 180;
      // Right of the line at 90 degrees (x = sin, z = cos of the bearing), 10 m away.
      l.finish->SetPosition(line->transform()->position() + Vector3(10 * std::sin(a), 0, 10 * std::cos(a)));
      l.Send("PlayerLineGear", true);
      l.Send("PlayerLineDrive", true);
      EXPECT_EQ(line->is_angle(), c.shown) << (logic ? "animated line" : "Bezier line");
      EXPECT_EQ(line->is_enabled(), c.shown);
    }
  }
}

TEST(PredictionLine, WithoutAFinishPointNothingIsShownAndItIsAskedForAgainUntilFound) {
  Lines l;
  // Registering the name again takes the place of the fixture's handler, so the level now answers
  // with an empty Variant and there are no elements to search for a finish.
  APISystem::instance->RegistAPI("level_system", [](const std::string&, const ContentArray&) { return Variant(); });
  auto* line = l.Add<PredictionLineLogic>(true);
  l.Send("PlayerLineGear", true);
  l.Send("PlayerLineDrive", true);
  l.Frame();
  EXPECT_FALSE(line->is_enabled());
  EXPECT_EQ(line->finish_point(), nullptr);
}

// A stored point (x, height, z) must reach the renderer as (x, z, 0), and the object's own
// rotation must then lay it on the ground. With yaw 90, one metre right and two ahead becomes (2,
// 0, -1) in the world; the tail line faces the other way and gives (-2, 0, 1).
TEST(PredictionLineLogic, DrawsTheTwentyFourPointsFlatOnTheGroundAlongTheHeadingForwardOrBack) {
  struct Case {
    bool head;
    float yaw;
    Vector3 world_offset;  // where the point (x 1, z 2) lands from the line's origin
  };
  const Case cases[] = {{true, 0, {1, 0, 2}}, {false, 0, {-1, 0, -2}}, {true, 90, {2, 0, -1}}, {false, 90, {-2, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.head ? "head" : "tail") << " yaw " << c.yaw);
    Lines l;
    l.truck->transform()->SetEulerAngles({0, c.yaw, 0});
    auto* line = l.Add<PredictionLineLogic>(c.head, {0, 0.06f, 0});
    // The height of 7 is a marker: if it turned up in a renderer position, the axes would have
    // been mixed up. The last point, index 23, is (11.5, 7, 23) and is expected as (11.5, 23, 0).
    for (int i = 0; i < ExecuteSetLine::kPointCount; ++i) line->executeSetLine->Point(i) = {0.5f * i, 7, 1.0f * i};
    // The third point addressed by name, with the value the loop gives index 2: 0.5 * 2 = 1 across
    // and 2 along.
    line->executeSetLine->line_03 = {1, 7, 2};
    l.Frame();
    auto* renderer = line->lineRenderer.Get();
    ASSERT_EQ(renderer->position_count(), 24);
    // Local positions are what let the drawn line move and turn with the truck, and the
    // TransformPoint check below depends on them.
    EXPECT_FALSE(renderer->use_world_space);
    EXPECT_EQ(renderer->positions[23], Vector3(11.5f, 23, 0)) << "(x, z, 0) of line_24";
    EXPECT_EQ(renderer->positions[2], Vector3(1, 2, 0));
    const Vector3 origin = line->transform()->position();
    EXPECT_TRUE(test::VecNear(renderer->transform()->TransformPoint(renderer->positions[2]), origin + c.world_offset, 1e-4f));
    // Lying flat: the ribbon faces along the object's Z axis, which points straight down.
    EXPECT_TRUE(test::VecNear(line->transform()->forward(), Vector3(0, -1, 0), 1e-5f));
  }
}

// No frame is stepped here, so every expectation is about what the message handlers do by
// themselves.
TEST(PredictionLineLogic, SteeringAndTrailerAngleReachTheAnimatorAndWithoutOneTheShapeStays) {
  Lines l;
  auto* line = l.Add<PredictionLineLogic>(true);
  auto* animator = line->game_object()->AddComponent<engine::Animator>();
  // The parameters are declared before the messages are sent, because the test reads the values
  // back from them by name.
  animator->parameters = {{"steering", "float", 0, false}, {"angle", "float", 0, false}};
  line->animator = animator;
  l.Send("PlayerLineSteering", 24.0f);
  l.Send("PlayerLineAngle", -12.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("steering"), 24);
  EXPECT_FLOAT_EQ(animator->GetFloat("angle"), -12.5f);
  line->animator = nullptr;
  // A recognisable value that must survive the next steering message, since without an animator
  // nothing may reshape the line.
  line->executeSetLine->line_01 = {3, 0, 4};
  l.Send("PlayerLineSteering", -30.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("steering"), 24);
  EXPECT_EQ(line->executeSetLine->line_01, Vector3(3, 0, 4));
  // Disabled, the line hears nothing.
  line->SetEnabled(false);
  // The animator is put back first, so that being disabled is the only thing left that can keep
  // the 5 from arriving.
  line->animator = animator;
  l.Send("PlayerLineSteering", 5.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("steering"), 24);
}

// The curve is a quadratic Bezier with three control points: the line's origin, a point 6 m
// straight ahead, and a point beside that one at a distance of max_right. Steering therefore
// changes only the third point.
TEST(PredictionLineBezier, TheCurveRunsStraightOutThenSidewaysAndStopsOneStepShortOfItsEnd) {
  Lines l;
  l.finish->SetPosition({0, 0, 50});
  auto* line = l.Add<PredictionLine>(true, {0, 0.05f, 3});
  line->transform()->SetLocalEulerAngles({90, 0, 0});
  l.Frame();
  line->SetRight(30);
  // The sideways reach is the tangent of the steering angle times the 6 m forward length times
  // 1.5, so 30 degrees gives 0.577 * 9, about 5.196.
  EXPECT_NEAR(line->max_right, std::tan(30 * 3.14159265f / 180) * 6 * 1.5f, 1e-4f);
  l.Send("PlayerLineGear", true);
  l.Send("PlayerLineDrive", true);  // a press starts straight
  EXPECT_EQ(line->max_right, 0);
  // Set again because the press has just put max_right back to 0; the value from before the press
  // would be lost.
  line->SetRight(30);
  l.Frame();
  const Vector3 p0(0, 0.05f, 3), f(0, 0.05f, 9), r(line->max_right, 0.05f, 9);
  EXPECT_TRUE(test::VecNear(line->forward_point(), f, 1e-4f));
  EXPECT_TRUE(test::VecNear(line->right_point(), r, 1e-4f));
  EXPECT_TRUE(test::VecNear(line->Bezier(0), p0, 1e-4f));
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, which puts the middle of the curve at about x
  // 1.3 and z 7.5.
  EXPECT_TRUE(test::VecNear(line->Bezier(0.5f), p0 * 0.25f + f * 0.5f + r * 0.25f, 1e-4f));
  EXPECT_TRUE(test::VecNear(line->Bezier(1), r, 1e-4f));
  auto* renderer = line->lineRenderer.Get();
  ASSERT_EQ(renderer->position_count(), 12);
  EXPECT_TRUE(test::VecNear(renderer->positions[0], p0, 1e-4f));
  // Twelve points are sampled at t = i / 12, so the last one is at 11/12 and not at 1. Its x is
  // (11/12) squared times 5.196, about 4.37.
  EXPECT_TRUE(test::VecNear(renderer->positions[11], line->Bezier(11.0f / 12), 1e-4f));
  EXPECT_LT(renderer->positions[11].x, r.x) << "one step short of the end";
}

// The finish is behind the truck, so the tail line can show once reverse is set and the wheel is
// pressed. The 180 degree yaw given to the object makes it face backwards.
TEST(PredictionLineBezier, SteeringBendsOnlyAShownLineTheTailTheOtherWayAndALiftedFingerStraightensIt) {
  Lines l;
  l.finish->SetPosition({0, 0, -50});
  auto* tail = l.Add<PredictionLine>(false, {0, 0.05f, -3});
  tail->transform()->SetLocalEulerAngles({90, 180, 0});
  l.Frame();
  l.Send("PlayerLineSteering", 20.0f);
  // 6 is the value max_right starts with; nothing has written to it yet, because the line is still
  // hidden.
  EXPECT_EQ(tail->max_right, 6) << "hidden: the steering changes nothing";
  l.Send("PlayerLineGear", false);
  l.Send("PlayerLineDrive", true);
  ASSERT_TRUE(tail->is_enabled());
  l.Send("PlayerLineSteering", 20.0f);
  // The sign is flipped before the tangent: tan(-20 degrees) * 9 is about -3.28.
  EXPECT_NEAR(tail->max_right, std::tan(-20 * 3.14159265f / 180) * 9, 1e-4f) << "the tail line mirrors the steering";
  l.Frame();
  // The tail's right is the truck's left, so the mirrored reach bends the curve to the truck's right.
  EXPECT_GT(tail->right_point().x, 0);
  l.Send("PlayerLineDrive", false);
  EXPECT_EQ(tail->max_right, 0);
  l.Send("PlayerLineSteering", 20.0f);
  EXPECT_EQ(tail->max_right, 0) << "released: hidden again";
}

// Follows one list of points through each place it is held: the debug list, the named fields, the
// renderer and the file. Clearing or overwriting one place before reading the next proves that the
// values were really carried over.
TEST(PredictionLineDebug, PointsLoadIntoTheFieldsByNameAndTheRendererAndRoundTripThroughTheProjectFile) {
  Lines l;
  auto* line = l.Add<PredictionLineLogic>(true);
  auto* debug = line->game_object()->AddComponent<PredictionLineDebug>();
  debug->Init();
  ASSERT_EQ(debug->executeSetLine.Get(), line->executeSetLine.Get());
  ASSERT_EQ(debug->LineRenderer(), line->lineRenderer.Get());
  for (int i = 0; i < 24; ++i) debug->predictionLinePos.lineList.push_back({0.1f * i, 0.5f, 1.0f * i});
  debug->SetLine();
  EXPECT_EQ(line->executeSetLine->line_01, Vector3(0, 0.5f, 0));
  EXPECT_EQ(line->executeSetLine->line_24, Vector3(2.3f, 0.5f, 23));
  // This path keeps the height as the third component, where the animated line writes 0 there.
  EXPECT_EQ(debug->LineRenderer()->positions[10], Vector3(1.0f, 10, 0.5f)) << "(x, z, y)";

  test::TempDir project;
  // The Config folder does not exist yet, so Load returns false without raising. Save then has to
  // create it, or the read that follows would find no file.
  debug->project_folder = project.path() + "/Config";
  EXPECT_FALSE(debug->Load()) << "no folder, nothing read";
  debug->Save();
  const std::string text = engine::Files::ReadAll(debug->FilePath());
  EXPECT_NE(text.find("\"lineList\": [\n"), std::string::npos) << "indented: " << text.substr(0, 40);
  EXPECT_NE(text.find("\"x\": 2.3"), std::string::npos);
  const auto saved = debug->predictionLinePos.lineList;
  // Emptied after taking a copy, so the comparison can succeed only if Load brings the points
  // back.
  debug->predictionLinePos = {};
  ASSERT_TRUE(debug->Load());
  EXPECT_EQ(debug->predictionLinePos.lineList, saved);

  debug->Clear();
  EXPECT_EQ(line->executeSetLine->line_24, Vector3());
  // Clear is checked on the fields; this call then copies them to the renderer, which still has 24
  // points, now all zero.
  debug->SetLineRenderer();
  EXPECT_EQ(debug->LineRenderer()->position_count(), 24);
  EXPECT_EQ(debug->LineRenderer()->positions[10], Vector3());

  // Valid JSON with text where a number belongs. Unlike a missing folder, this must raise, and the
  // message must name the file so that it can be found.
  engine::Files::WriteAtomic(debug->FilePath(), "{\"lineList\": [{\"x\": \"a\"}]}");
  try {
    debug->Load();
    // Reached only when Load returns normally; without it a missing exception would pass
    // unnoticed. The try block is used because the message text is checked too.
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("TruckPrediction.txt"), std::string::npos) << e.what();
  }
}

// The shipped trucks' lines: the head line bends the way the wheel turns, the tail line of a
// trailer truck the way the hitch folds, both starting at the bumper and lying on the ground.
TEST(PredictionLineContent, EveryTrucksLinesFollowTheWheelAndTheHitch) {
  for (const char* name : {"truck_van", "truck_semi", "truck_long"}) {
    SCOPED_TRACE(name);
    test::LevelPlay play(name);
    engine::Transform* head = play.truck()->transform()->Find("root_truck/truck/prediction_line_head");
    // The van has no trailer, so its tail line hangs on the truck itself and follows the wheel
    // rather than the hitch.
    const bool trailer = std::string(name) != "truck_van";
    engine::Transform* tail = play.truck()->transform()->Find(trailer ? "root_truck/trailer/prediction_line_tail"
                                                                       : "root_truck/truck/prediction_line_tail");
    // Asserted, not expected: the lookups below go straight through these pointers.
    ASSERT_TRUE(head && tail);
    auto* head_line = head->game_object()->GetComponent<PredictionLineLogic>();
    auto* tail_line = tail->game_object()->GetComponent<PredictionLineLogic>();
    ASSERT_TRUE(head_line && tail_line);
    EXPECT_TRUE(head_line->is_head);
    EXPECT_FALSE(tail_line->is_head);
    EXPECT_TRUE(head_line->lineRenderer->face_transform_z) << "painted on the ground";
    // Where the end of a line is drawn, in the tractor's frame (metres right, metres ahead). No frame
    // passes between a message and the reading: the truck's own hitch angle would come in between.
    play.engine->StepFrame();
    // Places a stored point the way the renderer does, as (x, z, 0) in the line's frame, then
    // converts it to the tractor's frame so that the truck's position and heading on the level
    // drop out. By default it takes the last point.
    auto end = [&](PredictionLineLogic* line, int point = 23) {
      const Vector3 p = line->executeSetLine->Point(point);
      const Vector3 world = line->transform()->TransformPoint({p.x, p.z, 0});
      return play.part("truck")->transform()->InverseTransformPoint(world);
    };
    // The points are read straight after a send, so the handler has to bring the new pose into
    // them before it returns.
    auto send = [&](const char* m, float v) { MsgSystem::instance->SendMsg(m, Content({v})); };
    send("PlayerLineSteering", 0);
    send("PlayerLineAngle", 0);
    const Vector3 straight = end(head_line);
    EXPECT_NEAR(straight.x, 0, 0.01f);
    EXPECT_GT(straight.z, 8) << "ahead of the bumper";
    EXPECT_NEAR(head->position().y, play.part("truck")->transform()->position().y + 0.06f, 0.05f) << "just above the ground";
    send("PlayerLineSteering", 20);
    EXPECT_GT(end(head_line).x, 1) << "a right turn bends the head line right";
    send("PlayerLineSteering", -20);
    EXPECT_LT(end(head_line).x, -1);
    // The wheel goes back to straight before the tail is measured, because the van's tail line
    // bends with the steering too.
    send("PlayerLineSteering", 0);
    const Vector3 back = end(tail_line);
    EXPECT_NEAR(back.x, 0, 0.05f);
    EXPECT_LT(back.z, -8) << "behind the last part";
    if (trailer) {
      // A hitch folded with the tractor turned right of the trailer pushes the trailer's tail to its
      // right (seen a few metres back, before the fold reaches the joint's limit).
      send("PlayerLineAngle", 20);
      const float folded_right = end(tail_line, 10).x;
      send("PlayerLineAngle", -20);
      EXPECT_GT(folded_right, 0.1f);
      EXPECT_NEAR(end(tail_line, 10).x, -folded_right, 0.01f) << "folded the other way, the mirror image";
    } else {
      send("PlayerLineSteering", 20);
      EXPECT_GT(end(tail_line).x, 0.5f) << "reversing with the wheel right, the van's back goes right";
    }
  }
}
}  // namespace
