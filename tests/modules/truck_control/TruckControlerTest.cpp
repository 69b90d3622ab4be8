// The drive controllers over real trucks built from the game's templates on the test course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "runtime/MsgSystem.h"
#include "tests/modules/TruckCourse.h"

namespace {
using test::TruckCourse;

// Message target for the tests below: its two handlers are bound through MakeCallback and append
// in arrival order. Comparing a whole vector therefore checks the count and the order of messages
// as well as their content.
struct Recorder : engine::Component {
  std::vector<std::string> seen;
  std::vector<float> values;
  void Angle(const ContentArray& c) { values.push_back(At(c, 0).AsFloat()); }
  void Gear(const ContentArray& c) { seen.push_back(std::string("gear ") + (At(c, 0).AsBool() ? "drive" : "reverse")); }
};

// Turns each axle into a four-character word, in axle order, so a whole layout can be compared at
// once. An axle driven in both gears but not steered reads "M-m-", one that only steers "-S-s",
// and one that does nothing "----".
std::vector<std::string> Flags(const TruckControler* c) {
  std::vector<std::string> out;
  for (const AxleInfo& a : c->axle_infos)
    out.push_back(std::string(a.is_front_motor ? "M" : "-") + (a.is_front_steering ? "S" : "-") + (a.is_back_motor ? "m" : "-") +
                  (a.is_back_steering ? "s" : "-"));
  return out;
}

TEST(TruckBuild, EveryCatalogueTruckBuildsItsPartsAxlesAndTuningFromItsOwnTemplate) {
  struct Case {
    const char* truck;
    std::vector<std::string> tractor_axles, trailer_axles;  // M/S drive gear motor/steer, m/s reverse
    float torque, cap;
  };
  const Case cases[] = {
      {"truck_van", {"-S-s", "M-m-"}, {}, 1500, 7.0f},
      {"truck_semi", {"-S-s", "M-m-"}, {"--m-", "--m-"}, 2500, 6.5f},
      {"truck_long", {"-S-s", "M-m-", "M-m-"}, {"--m-", "--m-", "--m-"}, 2200, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truck);
    // A fresh course for each truck, so no controller from the previous case is left in the list
    // being counted.
    TruckCourse course(c.truck, false);
    TruckControlSystem* s = course.system();
    // Fatal on mismatch, because entry 1 is indexed further down for trucks with a trailer. A
    // truck without one lists its tractor alone.
    ASSERT_EQ(s->truck_controls.size(), c.trailer_axles.empty() ? 1u : 2u);
    TruckControler* t = course.tractor();
    EXPECT_EQ(s->truck_controls[0].Get(), t);
    // The cast has to fail here: the tractor carries the plain controller, and the trailer class
    // is expected only in the second entry.
    EXPECT_EQ(dynamic_cast<TrailerControler*>(t), nullptr);
    EXPECT_EQ(Flags(t), c.tractor_axles);
    EXPECT_EQ(t->max_front_motor_torque, c.torque);
    EXPECT_EQ(t->max_front_speed, c.cap);
    EXPECT_EQ(t->brake_torque, 5000);  // kept from the defaults
    for (const AxleInfo& a : t->axle_infos) {
      EXPECT_NE(a.left_wheel.Get(), nullptr);
      EXPECT_NE(a.right_wheel_art.Get(), nullptr);
      // Both sides could be non-null and still be the same collider, so the pair is also checked
      // to be two different wheels.
      EXPECT_NE(a.left_wheel.Get(), a.right_wheel.Get());
    }
    // The truck being built is the controller's truck, although no truck module names a current one.
    EXPECT_EQ(t->Truck(), course.info());
    if (!c.trailer_axles.empty()) {
      auto* trailer = dynamic_cast<TrailerControler*>(s->truck_controls[1].Get());
      ASSERT_NE(trailer, nullptr);
      EXPECT_EQ(Flags(trailer), c.trailer_axles);
      ASSERT_NE(t->hinge_joint.Get(), nullptr);
      // The joint belongs to the tractor's controller alone. Code that works on the coupling has
      // to reach it from there.
      EXPECT_EQ(trailer->hinge_joint.Get(), nullptr);
      EXPECT_EQ(t->back_rotate_limit, 40);
      // The description's king pin sits on the tractor's fifth wheel, so a gear change moves nothing.
      const engine::Vector3 king_pin = trailer->transform()->TransformPoint(t->front_anchor_position);
      // Both points are compared in world space. The tractor's front anchor, read in the trailer's
      // frame, must fall within 0.1 mm of the hinge anchor read in the tractor's frame, although
      // the two parts have different origins.
      EXPECT_LT((king_pin - t->transform()->TransformPoint(t->hinge_joint->anchor)).Magnitude(), 1e-4f);
      // The steering curve is the built truck's: full weight at full lock.
      EXPECT_FLOAT_EQ(t->steering_curve.Evaluate(1), 1);
    }
  }
}

// Walks one bare object through three stages of completeness: no CommonInfo gives null, an empty
// CommonInfo gives the object back untouched, and a listed part without its collider child raises.
TEST(TruckBuild, AnObjectWithoutCommonInfoBuildsNothingAndABrokenPartNamesWhatIsMissing) {
  TruckCourse course("truck_van", false);
  TruckControlSystem* s = course.system();
  engine::GameObject* bare = course.engine.world().CreateGameObject("bare");
  EXPECT_EQ(course.Call("build_truck_from_gameobject", Content({bare})).AsObject(), nullptr);
  auto* info = bare->AddComponent<CommonInfo>();
  EXPECT_EQ(s->BuildTruckFromGameObject(bare), bare) << "no truck or trailer point: nothing to build";
  engine::GameObject* part = course.engine.world().CreateGameObject("truck", bare->transform());
  // The point and the config entry together take the build past its "nothing to build" exit and
  // into the part itself, where the child lookup fails.
  info->points.push_back({"truck_part", part->transform()});
  info->configs.push_back({"truck_info", "trucks/truck_van_info.json"});
  // A try block instead of EXPECT_THROW, because the text of the exception matters too: it must
  // give the part's path and the child it lacks. ADD_FAILURE covers the case where nothing is
  // thrown.
  try {
    s->BuildTruckFromGameObject(bare);
    ADD_FAILURE() << "a part without \"collider\" was built";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'bare/truck' has no child 'collider'"), std::string::npos) << e.what();
  }
}

// A build that raises part-way leaves none of its controllers behind, listed or not: neither on the
// broken part nor on a part built before it.
TEST(TruckBuild, ABuildThatRaisesLeavesNoControllerBehind) {
  for (const char* truck : {"truck_van", "truck_semi"}) {
    SCOPED_TRACE(truck);
    TruckCourse course(truck, false);
    TruckControlSystem* s = course.system();
    // The course has already built the truck once, so the list is not empty. The count taken here
    // is what the failed second build must leave unchanged.
    const size_t listed = s->truck_controls.size();
    const char* broken = listed == 2 ? "trailer" : "truck";  // the semi's tractor builds before it
    // Renaming is enough to break the build, since the child is looked up by name. The collider
    // object stays alive, so what the first build set up on it is still there.
    course.part(broken)->transform()->Find("collider")->game_object()->name = "collider_gone";
    EXPECT_THROW(s->BuildTruckFromGameObject(course.truck()), std::runtime_error);
    EXPECT_EQ(s->truck_controls.size(), listed);
    const std::vector<const char*> parts = listed == 2 ? std::vector<const char*>{"truck", "trailer"}
                                                       : std::vector<const char*>{"truck"};
    for (const char* part : parts) {
      // Checked on the parts as well as in the list: a controller component could stay attached to
      // a part without ever having been listed. For the semi this includes the tractor, whose part
      // was complete when the trailer failed.
      EXPECT_EQ(course.part(part)->GetComponents<TruckControler>().size(), 1u) << part << ": only its first build's";
    }
    course.engine->StepFrames(2);  // and nothing of the failed build steps
  }
}

TEST(TruckBuild, APartNamedInNoEntryKeepsTheDefaultsAndDrivesNothing) {
  TruckCourse course("truck_van", false);
  engine::GameObject* copy = course.truck();
  // The course has already built this part under its listed name. After the rename the second
  // build finds no entry for it, so the values checked below can come only from the controller's
  // defaults.
  course.part("truck")->name = "unlisted";
  course.system()->BuildTruckFromGameObject(copy);
  // The second build appends its controller behind the first one's, so the last entry is the one
  // to look at.
  TruckControler* c = course.system()->truck_controls.back().Get();
  EXPECT_EQ(c->max_front_motor_torque, 700);
  EXPECT_EQ(c->max_back_speed, 4.5f);
  // The two axles are still found and listed. Only their motor and steering flags stay off.
  EXPECT_EQ(Flags(c), (std::vector<std::string>{"----", "----"}));
}

TEST(TruckControl, GearsPickTorqueSteerAngleAndAxles) {
  struct Case {
    bool drive;
    float rear_torque, front_steer, trailer_torque;
  };
  // Inputs 0.5 / 0.5: tractor rear 2500 or 1200 N·m × 0.5, front 40° or 30° × 0.5; the trailer's
  // axles drive in reverse only (600 N·m × 0.5) and keep the token torque in drive.
  const Case cases[] = {{true, 1250, 20, 0.001f}, {false, 600, 15, 300}};
  for (const Case& c : cases) {
    TruckCourse course("truck_semi", false);
    // The gear is set before the inputs, because the request in the next line takes its torque,
    // steer angle and driven axles from the current gear.
    course.Call("set_drive", Content({c.drive}));
    course.Call("set_motor_steering", Content({0.5f, 0.5f}));
    TruckControler* t = course.tractor();
    // In drive 2500 × 0.5 = 1250, in reverse 1200 × 0.5 = 600. Each wheel of the axle gets the
    // full figure; it is not shared between left and right.
    EXPECT_FLOAT_EQ(t->axle_infos[1].left_wheel->motor_torque, c.rear_torque);
    EXPECT_FLOAT_EQ(t->axle_infos[1].right_wheel->motor_torque, c.rear_torque);
    EXPECT_FLOAT_EQ(t->axle_infos[0].left_wheel->steer_angle, c.front_steer);
    EXPECT_FLOAT_EQ(t->axle_infos[0].left_wheel->motor_torque, 0.001f) << "the steering axle is not driven";
    EXPECT_FLOAT_EQ(t->axle_infos[1].left_wheel->steer_angle, 0);
    EXPECT_FLOAT_EQ(course.trailer()->axle_infos[0].right_wheel->motor_torque, c.trailer_torque);
    EXPECT_EQ(course.Call("get_drive").AsBool(), c.drive);
  }
}

TEST(TruckControl, AboveTheCapTorqueIsCutAndEachDrivenAxleTakesOnePercent) {
  struct Case {
    const char* truck;
    bool drive;
    float speed;      // metres per second, along the truck
    float torque;     // expected on a driven wheel at motor input 1
    float remaining;  // expected speed after the request
  };
  // The cap itself still counts as allowed; only a speed above it cuts the torque. The slowing is
  // applied per driven axle, so at 7 m/s the long truck drops to 7 × 0.99 × 0.99 = 6.8607, while
  // the van at 8 m/s drops to 7.92.
  const Case cases[] = {
      {"truck_van", true, 7.0f, 1500, 7.0f},              // exactly at the cap: torque, no slowing
      {"truck_van", true, 8.0f, 0, 8.0f * 0.99f},         // one driven axle
      {"truck_long", true, 7.0f, 0, 7.0f * 0.99f * 0.99f},  // two driven axles: twice per request
      {"truck_van", false, 5.0f, 0, 5.0f * 0.99f},        // reverse cap 4.5
      {"truck_van", false, 4.0f, -1000, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.truck) + " at " + std::to_string(c.speed));
    TruckCourse course(c.truck, false);
    course.Call("set_drive", Content({c.drive}));
    TruckControler* t = course.tractor();
    const float sign = c.drive ? 1.0f : -1.0f;
    // The velocity is set directly and no frame is stepped before the checks, so any change in
    // speed comes from the single request below and not from the physics.
    t->rigid_body->SetVelocity(t->transform()->forward() * (sign * c.speed));
    // The motor input carries the direction: +1 in drive, -1 in reverse. That is why the torque
    // expected below the reverse cap is negative.
    course.Call("set_motor_steering", Content({sign, 0.0f}));
    // The last axle is motorised in both gears on the two trucks used here, so it shows the torque
    // whichever gear the case picks.
    EXPECT_FLOAT_EQ(t->axle_infos.back().left_wheel->motor_torque, c.torque);
    EXPECT_NEAR(t->rigid_body->velocity().Magnitude(), c.remaining, 1e-4f);
  }
}

TEST(TruckControl, WhiteSmokeFromThirtyPercentOfTheCap) {
  struct Case {
    float speed;
    bool on;
  };
  // 6.5 × 0.3 = 1.95, so the second case sits on the threshold and must already smoke, while 1.9
  // stays just under it.
  for (const Case& c : {Case{2.0f, true}, Case{1.95f, true}, Case{1.9f, false}, Case{0.0f, false}}) {
    TruckCourse course("truck_semi", false);  // cap 6.5: smoke from 1.95 m/s
    course.Call("set_drive", Content({true}));
    TruckControler* t = course.tractor();
    t->rigid_body->SetVelocity(t->transform()->forward() * c.speed);
    course.Call("set_motor_steering", Content({1.0f, 0.0f}));
    for (const char* chimney : {"left_white_chimney", "right_white_chimney"})
      EXPECT_EQ(course.info()->GetPoint(chimney)->game_object()->GetComponent<engine::ParticleSystem>()->emission_enabled, c.on)
          << chimney << " at " << c.speed;
  }
}

TEST(TruckControl, BrakesReachMotorisedAxlesOnlyAndTheBuildBrakesTheTruck) {
  TruckCourse course("truck_semi", false);
  TruckControler* t = course.tractor();
  TruckControler* trailer = course.trailer();
  // Built and through the trailer's first frame: the trailer's requests braked both parts.
  EXPECT_EQ(t->axle_infos[1].left_wheel->brake_torque, 5000);
  EXPECT_EQ(trailer->axle_infos[1].right_wheel->brake_torque, 5000);
  // The wheels start out braked from the build, so this release comes first. Without it the checks
  // after set_brake could pass on the old value.
  course.Call("set_drive", Content({true}));  // a gear change releases them
  EXPECT_EQ(t->axle_infos[1].left_wheel->brake_torque, 0);
  course.Call("set_brake", Content({true}));
  EXPECT_EQ(t->axle_infos[0].left_wheel->brake_torque, 0) << "steering only: never braked";
  EXPECT_EQ(t->axle_infos[0].right_wheel->brake_torque, 0);
  EXPECT_EQ(t->axle_infos[1].right_wheel->brake_torque, 5000);
  for (const AxleInfo& a : trailer->axle_infos) EXPECT_EQ(a.left_wheel->brake_torque, 5000);
  course.Call("set_brake", Content({false}));
  EXPECT_EQ(trailer->axle_infos[0].left_wheel->brake_torque, 0);
  // The brakes were released just above, so the wheels stand at 0 when the list is emptied. The
  // next request has no controller to reach and the 0 must survive it.
  course.Call("chear_truck_control_list");
  course.Call("set_brake", Content({true}));
  EXPECT_EQ(t->axle_infos[1].left_wheel->brake_torque, 0) << "a cleared list drives nothing";
}

TEST(TruckControl, SetDriveTellsThePredictionLineFirstAndAppliesTheGearsSuspension) {
  TruckCourse course("truck_semi", false);
  auto* rec = course.engine.world().CreateGameObject("rec")->AddComponent<Recorder>();
  // Registered before the gear change, so that the message it sends is caught.
  MsgSystem::instance->RegistMsgAction("PlayerLineGear", MakeCallback(rec, &Recorder::Gear));
  TruckControler* t = course.tractor();
  // A value written by hand on the reverse field. Finding it on both the wheels and the hinge
  // shows that the gear change copies it from the controller at that moment.
  t->back_spring = 150000;
  // The call returns the gear now in force, so false here means reverse and not failure.
  EXPECT_FALSE(course.Call("set_drive", Content({false})).AsBool());
  EXPECT_EQ(rec->seen, std::vector<std::string>{"gear reverse"});
  EXPECT_FALSE(t->is_drive);
  EXPECT_EQ(t->axle_infos[0].left_wheel->suspension_spring.spring, 150000);
  EXPECT_EQ(t->hinge_joint->spring.spring, 150000);
  EXPECT_EQ(t->hinge_joint->motor.target_velocity, 30);
  EXPECT_TRUE(t->is_adapting);
  // The limit to reach is the reverse gear's 40 degrees. The hinge closes in on it over later
  // steps, which is what is_adapting announces.
  EXPECT_EQ(t->joint_limit, 40);
  // Points are looked up by these exact strings, so the spelling has to match the one in the
  // truck's data.
  for (const char* light : {"back_left_trail_light", "fornt_left_trail_light"})
    EXPECT_TRUE(course.info()->GetPoint(light)->game_object()->GetComponent<engine::ParticleSystem>()->is_playing());
  course.Call("set_drive", Content({true}));
  EXPECT_FALSE(course.info()->GetPoint("back_right_trail_light")->game_object()->GetComponent<engine::ParticleSystem>()->is_playing());
}

TEST(TruckControl, KinematicHoldFreezesAPartOneAndAHalfSecondsAfterControlEnds) {
  struct Case {
    const char* what;
    float run_time;  // GameRun's start of the hold clock, or NAN for a plain end of control
    int dynamic_frames, kinematic_frames;  // frames of 1/60 s from the end of control
  };
  // The hold lasts 1.5 s, or 90 frames at 1/60 s. GameRun(-5) starts the clock five seconds below
  // zero, which makes 6.5 s or 390 frames. Each case looks one frame before and one after, so
  // rounding in the summed frame times cannot decide the result.
  const Case cases[] = {{"control ends", NAN, 89, 91}, {"GameRun(-5)", -5.0f, 389, 391}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TruckCourse course("truck_van", false);
    TruckControler* t = course.tractor();
    // Control is taken for one frame first, so that the part is known to be dynamic before the
    // hold begins.
    course.Call("set_control", Content({true}));
    course.engine->StepFrame();
    EXPECT_FALSE(t->rigid_body->is_kinematic);
    // NAN compares unequal to everything, itself included, so the marker has to be tested with
    // isnan.
    if (std::isnan(c.run_time))
      course.Call("set_control", Content({false}));
    else
      t->GameRun(c.run_time);
    course.engine->StepFrames(c.dynamic_frames);
    EXPECT_FALSE(t->rigid_body->is_kinematic) << t->stop_kinematic_time;
    // Steps only the remaining two frames, since the earlier ones have already run.
    course.engine->StepFrames(c.kinematic_frames - c.dynamic_frames);
    EXPECT_TRUE(t->rigid_body->is_kinematic) << t->stop_kinematic_time;
    course.Call("set_control", Content({true}));
    course.engine->StepFrame();
    EXPECT_FALSE(t->rigid_body->is_kinematic) << "control frees the part at once";
    // The clock goes back to zero as well, so the next end of control starts a full hold again.
    EXPECT_EQ(t->stop_kinematic_time, 0);
  }
}

TEST(TruckControl, GameFinishFreezesEveryPartAtOnce) {
  TruckCourse course("truck_semi", false);
  course.Call("set_control", Content({true}));
  // No frame is stepped after the message, so the freeze has to happen inside its handler and not
  // after the 1.5 s hold.
  MsgSystem::instance->SendMsg("game_finish", EmptyContent());
  EXPECT_TRUE(course.tractor()->rigid_body->is_kinematic);
  EXPECT_TRUE(course.trailer()->rigid_body->is_kinematic);
  EXPECT_FALSE(course.trailer()->is_control);
}

TEST(TruckControl, TheCouplingLimitClosesInBehindTheTrailerUntilItIsInsideTheGearsLimit) {
  TruckCourse course("truck_semi", false);
  TruckControler* t = course.tractor();
  auto* rec = course.engine.world().CreateGameObject("rec")->AddComponent<Recorder>();
  MsgSystem::instance->RegistMsgAction("PlayerLineAngle", MakeCallback(rec, &Recorder::Angle));
  course.Call("set_drive", Content({false}));  // the limit to reach is 40
  engine::HingeJoint* h = t->hinge_joint.Get();
  struct Step {
    float angle;
    bool right, controlled;
    float limit;  // expected ± limit after the step
    bool motor;
    float motor_velocity;
    bool adapting;
  };
  // The order matters: each step starts from the limit and motor state the one before it left
  // behind. Turning the motor off keeps its last velocity, hence the -30 that stays on to the end.
  const Step steps[] = {
      {60, true, true, 60, true, 30, true},     // closes in from 90 and pushes (trailer to the right)
      {50, false, true, 50, true, -30, true},   // the push follows the side
      {55, false, true, 50, true, -30, true},   // never opens
      {45, true, false, 50, true, -30, true},   // not under control: nothing changes
      {39, true, true, 40, false, -30, false},  // inside 40: the gear's limit, motor off, done
      {60, true, true, 40, false, -30, false},  // no longer adapting
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.angle);
    t->is_control = s.controlled;
    // Called directly with chosen angles, without stepping the simulation, so the hinge cannot
    // swing between the steps.
    t->AdaptingJointLimit(s.angle, s.right);
    EXPECT_EQ(h->limits.max, s.limit);
    EXPECT_EQ(h->limits.min, -s.limit);
    EXPECT_EQ(h->use_motor, s.motor);
    EXPECT_EQ(h->motor.target_velocity, s.motor_velocity);
    EXPECT_EQ(t->is_adapting, s.adapting);
  }
  // The angle is sent on every step, even without control and after adapting has ended. It is sent
  // with its sign reversed, whichever side the trailer is on.
  EXPECT_EQ(rec->values, (std::vector<float>{-60, -50, -55, -45, -39, -60}));
}

TEST(TruckControl, WheelVisualsFollowTheCollidersOnEveryAxle) {
  TruckCourse course("truck_long", false);
  TruckControler* trailer = course.trailer();  // three axles
  ASSERT_EQ(trailer->axle_infos.size(), 3u);
  const engine::Vector3 away{100, 100, 100};
  // Moves the visuals far off first, so that a wheel the update skips is caught instead of passing
  // on the pose it already had.
  for (AxleInfo& a : trailer->axle_infos) a.left_wheel_art->SetPosition(away);
  trailer->UpdateWheel();
  // Covers all three axles, so an update that stopped after the first or second would fail.
  for (size_t i = 0; i < 3; ++i) {
    engine::Vector3 pose;
    engine::Quaternion rotation;
    trailer->axle_infos[i].left_wheel->GetWorldPose(&pose, &rotation);
    EXPECT_LT((trailer->axle_infos[i].left_wheel_art->position() - pose).Magnitude(), 1e-4f) << "axle " << i;
  }
}

// A wheel is drawn again only where something it is drawn from changed: the visual moved by
// someone else, the steer, the part's pose. Each time it stands where its collider's pose says.
TEST(TruckControl, AWheelDrawnAgainStandsWhereItsColliderSaysWhateverChangedBetween) {
  TruckCourse course("truck_long", false);
  TruckControler* tractor = course.tractor();
  ASSERT_FALSE(tractor->axle_infos.empty());
  AxleInfo& a = tractor->axle_infos.front();
  // Asks the collider for its pose afresh at each call and compares within 0.1 mm and 0.05
  // degrees, so the reference follows every change made in between.
  const auto drawn_as_collider_says = [&] {
    engine::Vector3 pose;
    engine::Quaternion rotation;
    a.left_wheel->GetWorldPose(&pose, &rotation);
    EXPECT_LT((a.left_wheel_art->position() - pose).Magnitude(), 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(a.left_wheel_art->rotation(), rotation), 0.05f);
  };
  tractor->UpdateWheel();
  drawn_as_collider_says();
  const engine::Vector3 local = a.left_wheel_art->local_position();
  tractor->UpdateWheel();
  // Compared exactly, not within a tolerance: repeated updates of a standing wheel must not let it
  // creep.
  EXPECT_EQ(a.left_wheel_art->local_position(), local) << "nothing changed: the same pose";
  // The changes run in this order on the same truck and add up. The first two disturb only the
  // visual, the third only the collider's steer and the last two the whole part, so each source of
  // a redraw gets its turn.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"the visual moved", [&] { a.left_wheel_art->SetPosition({100, 100, 100}); }},
      {"the visual turned", [&] { a.left_wheel_art->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90)); }},
      {"the steer", [&] { a.left_wheel->steer_angle = 17; }},
      {"the part moved", [&] { tractor->transform()->SetPosition(tractor->transform()->position() + engine::Vector3{0, 0, 3}); }},
      {"the part turned", [&] { tractor->transform()->SetRotation(engine::Quaternion::Euler(0, 40, 0)); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    tractor->UpdateWheel();
    drawn_as_collider_says();
  }
}

// A drawn wheel's roll about its axle, degrees: its rotation in its part's frame less the steer.
float DrawnRoll(const engine::Transform* part, const engine::Transform* art) {
  // Takes the part's own rotation out, so a truck that turns or pitches does not count as wheel
  // roll.
  const engine::Quaternion q = engine::Quaternion::Inverse(part->rotation()) * art->rotation();
  // Rolling a wheel about its axle leaves the axle's direction unchanged, so where the right axis
  // points depends on the steer alone.
  const engine::Vector3 axle = q * engine::Vector3::Right();
  // A steer of s degrees turns the right axis to (cos s, 0, -sin s), hence the minus on z. At 90
  // degrees the axle is (0, 0, -1) and atan2(1, 0) gives 90 back.
  const float steer = std::atan2(-axle.z, axle.x) * 57.29578f;
  const engine::Quaternion roll = engine::Quaternion::Inverse(engine::Quaternion::AngleAxis(steer, engine::Vector3::Up())) * q;
  // With the steer removed, x and w are the sine and cosine of half the roll: a quarter turn has
  // both at 0.707, and 2 × 45 = 90. One pose can read 360 degrees apart, as q and -q are the same
  // rotation; the caller's DeltaAngle folds that out.
  return 2 * std::atan2(roll.x, roll.w) * 57.29578f;
}

TEST(TruckControl, AfterAFewMetresEveryDrawnWheelHasTurnedByTheDistanceOverItsRadius) {
  for (const char* truck : {"truck_van", "truck_semi", "truck_long"}) {
    SCOPED_TRACE(truck);
    TruckCourse course(truck);
    // One drawn wheel's running totals: spun adds up degrees of roll and rolled adds up metres
    // covered, while roll and at hold the previous frame's reading.
    struct Wheel {
      engine::Transform* part;
      engine::Transform* art;
      float radius, roll, spun = 0, rolled = 0;
      engine::Vector3 at;
    };
    std::vector<Wheel> wheels;
    // The van has no trailer point, so its second entry is null and yields an empty axle list. The
    // conditional makes a copy of the list, which is fine because only the wheel pointers are kept
    // from it.
    for (TruckControler* c : {course.tractor(), course.info()->GetPoint("trailer") ? course.trailer() : nullptr})
      for (const AxleInfo& a : c ? c->axle_infos : std::vector<AxleInfo>{})
        for (auto [collider, art] : {std::pair{a.left_wheel.Get(), a.left_wheel_art.Get()}, std::pair{a.right_wheel.Get(), a.right_wheel_art.Get()}})
          wheels.push_back({c->transform(), art, collider->radius, DrawnRoll(c->transform(), art), 0, 0, art->position()});
    course.Keys(1);
    for (int f = 0; f < 180; ++f) {
      course.engine->StepFrame();
      for (Wheel& w : wheels) {
        const float roll = DrawnRoll(w.part, w.art);
        // Summed frame by frame because an angle alone cannot show full turns. DeltaAngle takes
        // the short way round, so 350 to 5 adds 15 and not -345; this holds as long as a wheel
        // turns less than half a turn per frame.
        w.spun += engine::Mathf::DeltaAngle(w.roll, roll);
        w.roll = roll;
        const engine::Vector3 moved = w.art->position() - w.at;  // along the ground: the suspension settles too
        w.rolled += std::hypot(moved.x, moved.z);
        w.at = w.art->position();
      }
    }
    float lo = 1e9f, hi = 0;
    for (const Wheel& w : wheels) {
      SCOPED_TRACE(w.art->game_object()->Path());
      // Distance over radius is the turn in radians: 3 m on a 0.5 m wheel would be 6 rad, about
      // 344 degrees. The figure is positive, so a wheel drawn rolling backwards fails too.
      const float expected = w.rolled / w.radius * 57.29578f;
      // Makes sure the truck really drove. With hardly any distance, the relative tolerance below
      // would say little.
      EXPECT_GT(w.rolled, 3.0f);
      // The trailers' free-rolling wheels slip back a few per cent at the start: "about".
      EXPECT_NEAR(w.spun, expected, 0.1f * expected);
      lo = std::min(lo, w.spun / expected);
      hi = std::max(hi, w.spun / expected);
    }
    std::printf("  %s: %zu wheels turned %.3f-%.3f of distance / radius over %.1f m\n", truck, wheels.size(), lo, hi,
                wheels[0].rolled);
  }
}

TEST(TruckControl, SignedYawIsPositiveWhenTheSecondDirectionPointsRight) {
  EXPECT_NEAR(TruckControlSystem::SignedYaw({0, 0, 1}, {1, 0, 1}), 45, 1e-4f);
  EXPECT_NEAR(TruckControlSystem::SignedYaw({0, 0, 1}, {-1, 0, 0}), -90, 1e-4f);
  // A zero vector has no heading, so the result has to be a plain 0 and not NaN.
  EXPECT_EQ(TruckControlSystem::SignedYaw({0, 0, 0}, {1, 0, 0}), 0);
}
}  // namespace

namespace {
// Reverse straightening by the hinge motor, and the steering-weighted speed ratio that the
// straightening of the shows uses, on the semi's tractor moving at a known speed.
TEST(TruckControl, ReverseStraighteningByMotorAndTheCorrectionCoefficient) {
  TruckCourse course("truck_semi", false);
  TruckControler* t = course.tractor();
  engine::HingeJoint* h = t->hinge_joint.Get();
  ASSERT_NE(h, nullptr);
  t->rigid_body->SetKinematic(false);
  t->rigid_body->SetVelocity({0, 0, -2.0f});  // 2 m/s
  // Negative on purpose: the results below use the curve's value at 0.5, so the weight depends on
  // how far the wheel is turned and not on the side.
  t->m_steering = -0.5f;
  // The semi's data: steering curve 0.4 -> 1 as 0.4 + 0.6 s², which weighs half a turn 0.55;
  // hinge motor 30 degrees per second with 5000 N·m; reverse cap 4 m/s.
  ASSERT_FLOAT_EQ(t->steering_curve.Evaluate(0.5f), 0.55f);

  course.Call("set_drive", Content({true}));
  // Switched on by hand after the gear change, so that the motor going off can be put down to the
  // call being tested.
  h->use_motor = true;
  // A copy taken before the call, to compare the target velocity with afterwards.
  const engine::JointMotor before = h->motor;
  t->AdaptingReverseCorrectionByMotor(10, true);
  EXPECT_FALSE(h->use_motor) << "in drive the motor goes off";
  EXPECT_EQ(h->motor.target_velocity, before.target_velocity) << "and is not rewritten";

  course.Call("set_drive", Content({false}));
  // The side flag gives the push its direction, while the force is the same either way. At half a
  // degree the trailer counts as straight and the motor goes off.
  struct Case {
    float angle;
    bool right;
    bool motor_on;
    float velocity;
  } cases[] = {{10, true, true, 30}, {-10, false, true, -30}, {0.5f, true, false, 0}};
  for (const auto& k : cases) {
    t->AdaptingReverseCorrectionByMotor(k.angle, k.right);
    EXPECT_EQ(h->use_motor, k.motor_on) << k.angle;
    // With the motor off, its velocity and force have no effect, so they are left unchecked.
    if (!k.motor_on) continue;
    EXPECT_FLOAT_EQ(h->motor.target_velocity, k.velocity) << k.angle;
    EXPECT_NEAR(h->motor.force, 1375.0f, 1e-2f) << k.angle;  // 0.55 × 5000 N·m × 2 / 4 m/s
  }

  t->is_right = true;
  // The same ratio that scales the motor force above, 1375 / 5000 = 0.275, here given a sign by
  // is_right.
  EXPECT_NEAR(t->GetCorrectionCoefficient(), 0.275f, 1e-4f);  // 0.55 × 2 / 4 m/s
  t->is_right = false;
  EXPECT_NEAR(t->GetCorrectionCoefficient(), -0.275f, 1e-4f);
}
}  // namespace
