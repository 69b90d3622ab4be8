// Wheel colliders on real Bullet: a light truck's suspension, drive, brakes, steering and holds.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Clone.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TwoProcesses.h"

namespace {
using namespace engine;

constexpr float kG = 9.81f;
constexpr float kMass = 1500;     // kilograms
constexpr float kRadius = 0.45f;  // metres
constexpr float kWheelMass = 20;  // kilograms
constexpr float kTravel = 0.3f;
constexpr float kSpring = 200000;  // N/m, as the truck data has it
constexpr float kDamper = 1000;    // N·s/m
constexpr float kTarget = 0.5f;

// The truck's mass as the tyres feel it, worked out by hand: the body plus each wheel's spin inertia
// (a 20 kg disc of 0.45 m: 2.025 kg·m²) over r² (0.2025 m²): 1500 + 4 × 10 = 1540 kg.
constexpr float kDriveMass = 1540;

struct Truck {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

  void Motor(float torque) {
    for (WheelCollider* w : wheels) w->motor_torque = torque;
  }
  void Brake(float torque) {
    for (WheelCollider* w : wheels) w->brake_torque = torque;
  }
  void Steer(float degrees) {
    wheels[0]->steer_angle = wheels[1]->steer_angle = degrees;
  }
  float Speed() const { return body->velocity().Magnitude(); }
};

// Where the body rests, worked out by hand: each spring holds a quarter of the weight (3679 N), 18.4 mm
// beyond its rest point (0.5 of the 0.3 m travel) at 200,000 N/m; the body stands at radius + travel
// - compression.
constexpr float kRestCompression = 0.1684f;  // metres
constexpr float kRestHeight = 0.5816f;       // metres

class WheelTest : public ::testing::Test {
 protected:
  test::TestEngine engine;
  PhysicsWorld& physics = engine->physics();
  World& world() { return engine.world(); }
  int Layer(const char* name) { return physics.layers().NameToLayer(name); }

  // A strip of ground along +Z through (x, 0, 0), its surface rising towards +Z by the slope.
  GameObject* Ground(float x = 0, float slope_deg = 0) {
    GameObject* g = world().CreateGameObject("ground");
    g->SetLayer(Layer("Ground"));
    const Quaternion tilt = Quaternion::Euler(-slope_deg, 0, 0);
    g->transform()->SetPositionAndRotation(Vector3{x, 0, 0} + tilt * Vector3{0, -0.5f, 100}, tilt);
    g->AddComponent<BoxCollider>()->size = {20, 1, 300};
    return g;
  }

  // Four wheels, all driven and braked, the body's box well clear of the ground.
  Truck MakeTruck(const Vector3& at, const Quaternion& rotation = Quaternion::Identity()) {
    Truck t;
    t.root = world().CreateGameObject("truck");
    t.root->SetLayer(Layer("Truck"));
    t.root->transform()->SetPositionAndRotation(at, rotation);
    t.body = t.root->AddComponent<Rigidbody>();
    t.body->mass = kMass;
    auto* box = t.root->AddComponent<BoxCollider>();
    box->size = {2, 0.6f, 4.5f};
    box->center = {0, 0.6f, 0};
    const Vector3 spots[] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
    for (const Vector3& p : spots) {
      GameObject* g = world().CreateGameObject("wheel", t.root->transform());
      g->SetLayer(Layer("Wheel"));
      g->transform()->SetLocalPosition(p);
      auto* w = g->AddComponent<WheelCollider>();
      w->radius = kRadius;
      w->mass = kWheelMass;
      w->suspension_distance = kTravel;
      w->suspension_spring = {kSpring, kDamper, kTarget};
      t.wheels.push_back(w);
    }
    return t;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) physics.Step();
  }
};

TEST_F(WheelTest, StiffSuspensionSettlesAtItsRestCompressionAndPosesTheWheels) {
  Ground();
  Truck t = MakeTruck({0, kRestHeight + 0.2f, 0});  // dropped from 20 cm
  // The truck data's damper is light (a damping ratio near 0.06): the bounce rings down over seconds.
  float early = 0, late = 0;
  for (int i = 0; i < 300; ++i) {
    physics.Step();
    const float off = std::fabs(t.root->transform()->position().y - kRestHeight);
    if (i >= 50 && i < 100) early = std::max(early, off);
    if (i >= 250) late = std::max(late, off);
  }
  EXPECT_TRUE(std::isfinite(t.root->transform()->position().y));
  EXPECT_LT(late, 5e-3f) << "200,000 N/m settles at the 0.02 s step";
  EXPECT_LT(late, early / 4);
  EXPECT_LT(t.Speed(), 0.05f);
  for (WheelCollider* w : t.wheels) {
    ASSERT_TRUE(w->is_grounded());
    EXPECT_EQ(w->attached_rigidbody(), t.body);
    EXPECT_NEAR(w->compression(), kRestCompression, 2e-3f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(&hit));
    EXPECT_EQ(hit.collider->game_object()->name, "ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.force, kMass * kG / 4, kMass * kG * 0.02f);
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(&p, &q);
    EXPECT_NEAR(p.y, kRadius, 2e-3f) << "the tyre stands on the ground";
  }
}

TEST_F(WheelTest, FullTorqueReachesTheSpeedTorqueAndGripPredict) {
  struct Case {
    const char* what;
    float torque;   // N·m per wheel
    float seconds;
    float low, high;  // speed bounds, metres per second
  };
  // Below the grip limit the torque sets the acceleration; above it the tyres spin between their
  // sliding and peak grip.
  const float a = 4.04f;  // m/s²: four wheels of 0.45 m at 700 N·m push 6222 N into 1540 kg
  const Case cases[] = {
      {"traction", 700, 2.0f, 0.97f * a * 2.0f, 1.01f * a * 2.0f},
      {"wheelspin", 4000, 1.0f, 0.5f * kG * 1.0f, 1.0f * kG * 1.0f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 50;  // each case on its own strip
    Ground(x);
    Truck t = MakeTruck({x, kRestHeight, 0});
    Steps(50);
    t.Motor(c.torque);
    Steps(int(c.seconds / 0.02f + 0.5f));
    const float v = t.body->velocity().z;
    EXPECT_GT(v, c.low);
    EXPECT_LT(v, c.high);
    EXPECT_NEAR(t.body->velocity().x, 0.0f, 0.05f) << "straight ahead";
    if (c.torque == 700) {
      EXPECT_NEAR(t.wheels[0]->rpm(), v / kRadius * 60 / (2 * 3.14159265f), 2.0f) << "rolling, not slipping";
    } else {
      EXPECT_GT(t.wheels[0]->rpm(), 1.2f * v / kRadius * 60 / (2 * 3.14159265f)) << "spinning";
    }
    t.Motor(0);
    t.Brake(5000);
  }
}

TEST_F(WheelTest, BrakesStopWithinTheGripAndTorqueBounds) {
  const struct {
    const char* what;
    float brake;  // N·m per wheel
  } cases[] = {{"grip-limited", 5000}, {"torque-limited", 300}};
  const float v0 = 10;
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    x += 50;
    Ground(x);
    Truck t = MakeTruck({x, kRestHeight, 0});
    Steps(50);
    t.body->SetVelocity({0, 0, v0});
    Steps(25);  // the tyres spin the wheels up to the ground speed
    const float v = t.body->velocity().z;
    ASSERT_NEAR(v, v0, 0.3f);
    const float start = t.root->transform()->position().z;
    t.Brake(c.brake);
    int steps = 0;
    while (t.Speed() > 0.02f && steps < 1000) {
      physics.Step();
      ++steps;
    }
    const float distance = t.root->transform()->position().z - start;
    const float grip_bound = v * v / (2 * 1.0f * kG);    // peak grip
    const float slide_bound = v * v / (2 * 0.5f * kG);   // locked wheels slide on the asymptote
    const float torque_bound = v * v * kDriveMass * kRadius / (2 * 4 * c.brake);
    EXPECT_GT(distance, 0.97f * std::max(grip_bound, torque_bound));
    EXPECT_LT(distance, 1.05f * std::max(slide_bound, torque_bound));
  }
}

TEST_F(WheelTest, PositiveSteerTurnsRight) {
  Ground();
  Truck t = MakeTruck({0, kRestHeight, 0});
  Steps(25);
  t.Steer(20);
  t.Motor(300);
  Steps(150);
  EXPECT_GT(t.root->transform()->position().x, 1.0f);
  const float yaw = t.root->transform()->euler_angles().y;
  EXPECT_GT(yaw, 10.0f);
  EXPECT_LT(yaw, 180.0f);
  // The wheel's pose carries the steer: its forward leans right of the body's.
  Vector3 p;
  Quaternion q;
  t.wheels[0]->GetWorldPose(&p, &q);
  const Vector3 local = Quaternion::Inverse(t.root->transform()->rotation()) * (q * Vector3::Forward());
  EXPECT_NEAR(std::atan2(local.x, local.z) * 180 / 3.14159265f, 20.0f, 0.5f);
  // Rolling forward turns the pose about the wheel's X axis, forward edge down.
  const Quaternion before = q;
  physics.Step();
  t.wheels[0]->GetWorldPose(&p, &q);
  const Vector3 f0 = Quaternion::Inverse(t.root->transform()->rotation()) * (before * Vector3::Forward());
  const Vector3 f1 = Quaternion::Inverse(t.root->transform()->rotation()) * (q * Vector3::Forward());
  EXPECT_LT(f1.y, f0.y);
}

TEST_F(WheelTest, BrakedTruckHoldsStillOnFlatGroundAndOnASlope) {
  std::vector<Truck> trucks;
  for (float slope : {0.0f, 5.0f}) {
    const float x = slope * 10;
    Ground(x, slope);
    const Quaternion tilt = Quaternion::Euler(-slope, 0, 0);
    trucks.push_back(MakeTruck(Vector3{x, 0, 0} + tilt * Vector3{0, kRestHeight, 0}, tilt));
    trucks.back().Motor(0.001f);  // the game's token torque on parked wheels
    trucks.back().Brake(5000);
  }
  Steps(100);
  std::vector<Vector3> start;
  for (const Truck& t : trucks) start.push_back(t.root->transform()->position());
  Steps(500);
  for (size_t i = 0; i < trucks.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "flat" : "5 degrees");
    EXPECT_LT((trucks[i].root->transform()->position() - start[i]).Magnitude(), 0.01f);
  }
}

TEST_F(WheelTest, GoingKinematicAndBackOnRestingSuspensionDoesNotMoveTheTruck) {
  Ground();
  Truck t = MakeTruck({0, kRestHeight, 0});
  t.Brake(5000);
  Steps(150);
  const Vector3 rest = t.root->transform()->position();
  const Vector3 pose_before = [&] {
    Vector3 p;
    t.wheels[0]->GetWorldPose(&p, nullptr);
    return p;
  }();
  t.body->SetKinematic(true);
  Steps(20);
  Vector3 during;
  t.wheels[0]->GetWorldPose(&during, nullptr);
  EXPECT_NEAR((during - pose_before).Magnitude(), 0.0f, 1e-4f) << "nothing is simulated while kinematic";
  t.body->SetKinematic(false);
  float worst = 0;
  for (int i = 0; i < 100; ++i) {
    physics.Step();
    worst = std::max(worst, (t.root->transform()->position() - rest).Magnitude());
  }
  EXPECT_LT(worst, 0.01f) << "no hop";
}

TEST_F(WheelTest, WheelRaysObeyTheMatrixAndSkipTriggersAndTheirOwnVehicle) {
  struct Case {
    const char* what;
    const char* layer;
    bool trigger;
    int owner;  // 0 static, 1 the wheel's body, 2 a body hinged to it
    bool grounded;
  };
  const Case cases[] = {
      {"ground", "Ground", false, 0, true},
      {"a trigger", "Ground", true, 0, false},
      {"a layer the Wheel layer ignores", "FinishArea", false, 0, false},
      {"the wheel's own body", "Default", false, 1, false},
      {"a body hinged to the wheel's", "Default", false, 2, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 10;
    GameObject* car = world().CreateGameObject("car");
    car->transform()->SetPosition({x, 1, 0});
    auto* body = car->AddComponent<Rigidbody>();
    body->use_gravity = false;
    GameObject* wheel_object = world().CreateGameObject("wheel", car->transform());
    wheel_object->SetLayer(Layer("Wheel"));
    auto* wheel = wheel_object->AddComponent<WheelCollider>();  // reaches down to y = 0.25
    GameObject* other = nullptr;
    if (c.owner == 2) {
      other = world().CreateGameObject("trailer");
      other->transform()->SetPosition({x, 1, -3});
      other->AddComponent<Rigidbody>()->use_gravity = false;
      auto* hinge = car->AddComponent<HingeJoint>();
      hinge->connected_body = other->GetComponent<Rigidbody>();
      hinge->axis = {0, 1, 0};
    }
    GameObject* block = world().CreateGameObject("block", c.owner == 1 ? car->transform() : (other ? other->transform() : nullptr));
    block->SetLayer(Layer(c.layer));
    block->transform()->SetPosition({x, 0.1f, 0});
    auto* box = block->AddComponent<BoxCollider>();
    box->size = {1, 0.6f, 1};  // top at y = 0.4
    box->is_trigger = c.trigger;
    Steps(1);
    EXPECT_EQ(wheel->is_grounded(), c.grounded);
    world().Destroy(car);
    if (other) world().Destroy(other);
    if (!block->transform()->parent()) world().Destroy(block);
    world().FlushDestroyed();
  }
}

TEST(WheelClasses, RegisteredAndEveryFieldSurvivesACopyThroughReflection) {
  RegisterPhysicsClasses();
  EXPECT_NE(ClassRegistry::Find("WheelCollider"), nullptr);
  EXPECT_NE(ClassRegistry::Find("HingeJoint"), nullptr);
  // A copy writes every reflected field, records included, and reads it back; every value here
  // differs from its default, so one left out of the reflection shows.
  test::TestEngine engine;
  GameObject* g = engine.world().CreateGameObject("g");
  auto* body = g->AddComponent<Rigidbody>();
  auto* w = g->AddComponent<WheelCollider>();
  w->radius = 0.45f;
  w->mass = 35;
  w->center = {0.9f, -0.2f, 1.5f};
  w->suspension_distance = 0.25f;
  w->suspension_spring = {50000, 6000, 0.35f};
  w->forward_friction = {0.3f, 1.2f, 0.9f, 0.6f, 1.5f};
  w->sideways_friction = {0.25f, 1.1f, 0.6f, 0.7f, 2.0f};
  w->motor_torque = 120;
  w->brake_torque = 50;
  w->steer_angle = 12;
  w->wheel_damping_rate = 0.75f;
  GameObject* arm = engine.world().CreateGameObject("arm");
  arm->transform()->SetParent(g->transform());
  arm->AddComponent<Rigidbody>();
  auto* h = arm->AddComponent<HingeJoint>();
  h->connected_body = body;
  h->anchor = {0, 0, 1};
  h->axis = {0, 1, 0};
  h->auto_configure_connected_anchor = false;
  h->connected_anchor = {2, 5, 1};
  h->enable_collision = true;
  h->use_spring = true;
  h->spring = {300, 20, 15};
  h->use_motor = true;
  h->motor = {90, 400, true};
  h->use_limits = true;
  h->limits = {-30, 45, 0.5f, 0.4f, 0.1f};

  GameObject* copy = Clone(*g);
  const auto* cw = copy->GetComponent<WheelCollider>();
  ASSERT_NE(cw, nullptr);
  EXPECT_EQ(cw->radius, 0.45f);
  EXPECT_EQ(cw->mass, 35);
  EXPECT_EQ(cw->center, Vector3(0.9f, -0.2f, 1.5f));
  EXPECT_EQ(cw->suspension_distance, 0.25f);
  EXPECT_EQ(cw->suspension_spring, (JointSpring{50000, 6000, 0.35f}));
  EXPECT_EQ(cw->forward_friction, (WheelFrictionCurve{0.3f, 1.2f, 0.9f, 0.6f, 1.5f}));
  EXPECT_EQ(cw->sideways_friction, (WheelFrictionCurve{0.25f, 1.1f, 0.6f, 0.7f, 2.0f}));
  EXPECT_EQ(cw->motor_torque, 120);
  EXPECT_EQ(cw->brake_torque, 50);
  EXPECT_EQ(cw->steer_angle, 12);
  EXPECT_EQ(cw->wheel_damping_rate, 0.75f);
  const auto* ch = copy->transform()->Find("arm")->game_object()->GetComponent<HingeJoint>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->connected_body.Get(), copy->GetComponent<Rigidbody>()) << "a reference inside the copy leads into it";
  EXPECT_EQ(ch->anchor, Vector3(0, 0, 1));
  EXPECT_EQ(ch->axis, Vector3(0, 1, 0));
  EXPECT_FALSE(ch->auto_configure_connected_anchor);
  EXPECT_EQ(ch->connected_anchor, Vector3(2, 5, 1));
  EXPECT_TRUE(ch->enable_collision);
  EXPECT_TRUE(ch->use_spring);
  EXPECT_EQ(ch->spring, (JointSpring{300, 20, 15}));
  EXPECT_TRUE(ch->use_motor);
  EXPECT_EQ(ch->motor, (JointMotor{90, 400, true}));
  EXPECT_TRUE(ch->use_limits);
  EXPECT_EQ(ch->limits, (JointLimits{-30, 45, 0.5f, 0.4f, 0.1f}));
}

// ---- determinism across processes ----

// A truck drives off, steers and brakes; its pose and wheel spins are written bit for bit.
std::string RunDrivingTruck() {
  test::TestEngine engine;
  PhysicsWorld& physics = engine->physics();
  World& w = engine.world();
  GameObject* g = w.CreateGameObject("ground");
  g->transform()->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->size = {200, 1, 200};
  GameObject* truck = w.CreateGameObject("truck");
  truck->transform()->SetPosition({0, 0.8f, 0});
  truck->AddComponent<Rigidbody>()->mass = kMass;
  std::vector<WheelCollider*> wheels;
  for (const Vector3& at : {Vector3{-0.9f, 0, 1.5f}, Vector3{0.9f, 0, 1.5f}, Vector3{-0.9f, 0, -1.5f}, Vector3{0.9f, 0, -1.5f}}) {
    GameObject* o = w.CreateGameObject("wheel", truck->transform());
    o->transform()->SetLocalPosition(at);
    auto* wc = o->AddComponent<WheelCollider>();
    wc->radius = kRadius;
    wc->suspension_spring = {kSpring, kDamper, kTarget};
    wheels.push_back(wc);
  }
  for (int i = 0; i < 400; ++i) {
    for (WheelCollider* wc : wheels) {
      wc->motor_torque = i < 200 ? 900.0f : 0.0f;
      wc->brake_torque = i < 300 ? 0.0f : 2000.0f;
    }
    wheels[0]->steer_angle = wheels[1]->steer_angle = 25.0f * std::sin(float(i) * 0.03f);
    physics.Step();
  }
  std::ostringstream out;
  const Vector3 p = truck->transform()->position();
  const Quaternion q = truck->transform()->rotation();
  char line[256];
  std::snprintf(line, sizeof line, "%a %a %a %a %a %a %a\n", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
  out << line;
  for (WheelCollider* wc : wheels) {
    std::snprintf(line, sizeof line, "%a %a\n", wc->rpm(), wc->compression());
    out << line;
  }
  return out.str();
}

TEST(WheelDeterminism, DrivingTruck) {
  const std::string poses = RunDrivingTruck();
  test::WriteStateIfAsked("DOCKRUN_WHEEL_DUMP", poses);
  EXPECT_EQ(poses, RunDrivingTruck()) << "the same process, twice";
}

TEST(WheelDeterminism, TwoProcessesGiveTheSameDrive) {
  EXPECT_TRUE(test::SameStateInTwoProcesses("WheelDeterminism.DrivingTruck", "DOCKRUN_WHEEL_DUMP", 5));
}

}  // namespace
