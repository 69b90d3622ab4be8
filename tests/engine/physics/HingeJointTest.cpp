// Hinge joints on Bullet's 6-DoF spring constraint: limits, motor, spring and a moving anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/VecNear.h"

namespace {
using namespace engine;

class HingeTest : public ::testing::Test {
 protected:
  test::TestEngine engine;
  // Members are initialised in declaration order, so this reference must stay below engine.
  PhysicsWorld& physics = engine->physics();
  World& world() { return engine.world(); }

  // Gravity is off and there is no ground, so only the joint and the forces a test applies move
  // these bodies.
  GameObject* Body(const char* name, const Vector3& at, float mass = 100) {
    GameObject* g = world().CreateGameObject(name);
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>()->size = {1, 0.5f, 2};
    auto* b = g->AddComponent<Rigidbody>();
    b->mass = mass;
    b->use_gravity = false;
    return g;
  }
  // A tractor and a trailer behind it, coupled about the vertical at the tractor's back end.
  HingeJoint* Couple(GameObject* tractor, GameObject* trailer) {
    auto* h = tractor->AddComponent<HingeJoint>();
    h->connected_body = trailer->GetComponent<Rigidbody>();
    // Midway between centres that stand 3 apart, half a unit clear of each box, whose half length
    // is 1.
    h->anchor = {0, 0, -1.5f};
    h->axis = {0, 1, 0};
    return h;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) physics.Step();
  }
};

TEST_F(HingeTest, LimitsHoldAgainstAPullingBody) {
  GameObject* tractor = Body("tractor", {0, 1, 0}, 1000);
  GameObject* trailer = Body("trailer", {0, 1, -3});
  HingeJoint* h = Couple(tractor, trailer);
  h->use_limits = true;
  h->limits = {-30, 30, 0, 0.2f, 0};
  auto* pulled = trailer->GetComponent<Rigidbody>();
  float lowest = 0;
  for (int i = 0; i < 200; ++i) {
    // Applied anew before each step and along world +X however far the trailer has turned, so it
    // keeps pressing the joint into its limit.
    pulled->AddForceAtPosition({3000, 0, 0}, trailer->transform()->TransformPoint({0, 0, -1}));
    physics.Step();
    // The extreme over all steps is kept, so a brief overshoot shows even if the joint settles
    // back later.
    lowest = std::min(lowest, h->angle());
  }
  // The trailer swings to the tractor's right: the tractor turns left of it, a negative angle.
  EXPECT_NEAR(lowest, -30.0f, 1.5f);
  EXPECT_GT(lowest, -31.5f);
  // The joint point stays together.
  const Vector3 a = tractor->transform()->TransformPoint(h->anchor);
  // Each anchor is local to its own body; in world space the two must coincide.
  const Vector3 b = trailer->transform()->TransformPoint(h->connected_anchor);
  EXPECT_LT((a - b).Magnitude(), 0.02f);
}

TEST_F(HingeTest, MotorTurnsTheWayItsSignSaysAndStopsAtTheLimit) {
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    GameObject* tractor = Body("tractor", {sign * 10, 1, 0}, 1000);
    GameObject* trailer = Body("trailer", {sign * 10, 1, -3});
    HingeJoint* h = Couple(tractor, trailer);
    h->use_limits = true;
    h->limits.min = -40;
    h->limits.max = 40;
    h->use_motor = true;
    h->motor = {sign * 60, 5000, false};
    // Fifteen steps of 0.02 s at 60 degrees per second allow at most about 18 degrees, so the
    // motor is still short of the limit and at full speed.
    Steps(15);
    EXPECT_GT(sign * h->angle(), 5.0f);
    EXPECT_NEAR(h->velocity(), sign * 60, 6.0f);
    // Three more seconds would carry it 180 degrees on; only the limit can hold it at 40.
    Steps(150);
    EXPECT_NEAR(h->angle(), sign * 40, 1.5f);
    // A positive angle turns this body clockwise about the axis relative to the other (+Z towards +X).
    const Quaternion rel = Quaternion::Inverse(trailer->transform()->rotation()) * tractor->transform()->rotation();
    // Checks the reported angle against the real poses, so a wrong sign or axis cannot pass
    // unnoticed.
    EXPECT_LT(Quaternion::Angle(rel, Quaternion::AngleAxis(h->angle(), Vector3::Up())), 1.0f);
    // The pair leaves the world before the next sign builds its own.
    world().Destroy(tractor);
    world().Destroy(trailer);
    world().FlushDestroyed();
  }
}

TEST_F(HingeTest, SpringPullsToItsTargetAngle) {
  GameObject* tractor = Body("tractor", {0, 1, 0}, 1000);
  GameObject* trailer = Body("trailer", {0, 1, -3});
  HingeJoint* h = Couple(tractor, trailer);
  h->use_spring = true;
  // The last value is the target angle; four seconds of steps let the swing die down.
  h->spring = {20000, 2000, 20};
  Steps(200);
  EXPECT_NEAR(h->angle(), 20.0f, 1.0f);
}

TEST_F(HingeTest, ConnectedAnchorMovesTheJointPointAtRunTime) {
  GameObject* arm = Body("arm", {0, 5, 0});
  auto* h = arm->AddComponent<HingeJoint>();  // hinged to the world
  h->anchor = {0, 0, 1};
  h->axis = {1, 0, 0};
  // The joint is set up during a step. With no connected body its other anchor is a world point:
  // (0, 5, 0) plus (0, 0, 1).
  Steps(1);
  EXPECT_NEAR(h->connected_anchor.z, 1.0f, 1e-5f) << "configured where the anchor was";
  EXPECT_NEAR(h->connected_anchor.y, 5.0f, 1e-5f);
  // Moves the world point 2 along the hinge axis; the arm has to be pulled after it.
  h->connected_anchor = {2, 5, 1};
  Steps(100);
  const Vector3 at = arm->transform()->TransformPoint(h->anchor);
  EXPECT_TRUE(test::VecNear(at, {2, 5, 1}, 0.02f));
}

TEST_F(HingeTest, BadConfigurationsAreLoggedNamingTheValue) {
  // The errors below are expected, so they are kept off stderr and read from the capture.
  Log::SetStderr(false);
  test::LogCapture log;
  GameObject* a = Body("a", {0, 1, 0});
  auto* h = a->AddComponent<HingeJoint>();
  h->axis = {0, 0, 0};
  // The bad axis is reported when the world steps, not when the field is written.
  Steps(2);
  EXPECT_TRUE(log.Contains("HingeJoint on 'a': axis (0.000000, 0.000000, 0.000000) has no direction", Log::Level::Error));
  GameObject* lone = world().CreateGameObject("lone");
  lone->AddComponent<HingeJoint>();
  Steps(1);
  EXPECT_TRUE(log.Contains("HingeJoint on 'lone': it needs an enabled Rigidbody on its own object", Log::Level::Error));
}

}  // namespace
