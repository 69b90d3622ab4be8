// Physics on real Bullet: bodies, colliders, events, queries, layers and determinism.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Clone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TwoProcesses.h"
#include "tests/support/VecNear.h"

namespace {
using namespace engine;

/// Records every event it gets as "<event>:<other object's name>".
struct Recorder : Component, CollisionReceiver {
  std::vector<std::string> events;
  // Copies, kept so that contacts and velocities can be checked after the step that delivered
  // them.
  std::vector<Collision> enters;
  // Optional hooks, run after the event is recorded, so an event whose hook hides an object still
  // counts.
  std::function<void(const Collision&)> on_enter;
  std::function<void(Collider*)> on_trigger_enter;
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("enter:" + c.collider->game_object()->name);
    enters.push_back(c);
    if (on_enter) on_enter(c);
  }
  void OnCollisionStay(const Collision& c) override { events.push_back("stay:" + c.collider->game_object()->name); }
  void OnCollisionExit(const Collision& c) override { events.push_back("exit:" + c.collider->game_object()->name); }
  void OnTriggerEnter(Collider* o) override {
    events.push_back("tenter:" + o->game_object()->name);
    if (on_trigger_enter) on_trigger_enter(o);
  }
  void OnTriggerStay(Collider* o) override { events.push_back("tstay:" + o->game_object()->name); }
  void OnTriggerExit(Collider* o) override { events.push_back("texit:" + o->game_object()->name); }
  // Compares whole strings, so "enter:ground" does not count "tenter:ground".
  int Count(const std::string& e) const {
    int n = 0;
    for (const auto& s : events) n += s == e;
    return n;
  }
};

// Throws out of an event, so that a test can see the step go on and the text "boom" reach the log.
struct Throwing : Component, CollisionReceiver {
  void OnCollisionEnter(const Collision&) override { throw std::runtime_error("boom"); }
};

// Each test gets a new engine and world, so bodies and step counts do not carry over from one test
// to the next.
class PhysicsTest : public ::testing::Test {
 protected:
  test::TestEngine engine;
  // Bound from engine, so it must be declared after it: members are initialised in declaration
  // order.
  PhysicsWorld& physics = engine->physics();
  World& world() { return engine.world(); }

  // A static slab, as it has no Rigidbody: 1 high with its centre at -0.5, so the top face lies at
  // y = 0, and 40 wide, reaching 20 each way. Resting heights in the tests are measured from that
  // face.
  GameObject* Ground(const std::string& name = "ground") {
    GameObject* g = world().CreateGameObject(name);
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {40, 1, 40};
    return g;
  }
  // A dynamic box with the collider's default size; the tests expect it to rest with its centre at
  // 0.5, so a side is 1. The position is set after parenting, as a world position rather than an
  // offset from the parent.
  GameObject* Box(const std::string& name, const Vector3& at, Transform* parent = nullptr) {
    GameObject* g = world().CreateGameObject(name, parent);
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
    return g;
  }
  // Steps the physics directly, without engine frames: n steps are n x 0.02 s.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) physics.Step();
  }
};

TEST_F(PhysicsTest, OneFixedStepIsOneBulletStep) {
  // Sixty frames give fifty steps of 0.02 s, one second: frames and steps run at different rates.
  engine->StepFrames(60);
  EXPECT_EQ(physics.step_count(), 50u);
  // Free fall over one second of steps follows v = g t exactly enough for a 0.02 s integrator.
  GameObject* b = Box("b", {0, 100, 0});
  // Drag would eat some of the speed; without it 50 steps x 0.02 s x 9.81 give 9.81 m/s downwards.
  b->GetComponent<Rigidbody>()->drag = 0;
  engine->StepFrames(60);
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
}

// Follows one body through rest, sleep, a push, sleep again and the loss of its support. Each
// stage starts from the state the one before left, so the order matters.
TEST_F(PhysicsTest, BoxRestsOnGroundSleepsAndWakesWhenPushedOrWhenTheGroundGoes) {
  GameObject* ground = Ground();
  GameObject* box = Box("box", {0, 2, 0});
  auto* body = box->GetComponent<Rigidbody>();
  Steps(250);  // five seconds
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
  EXPECT_TRUE(body->IsSleeping());
  const Vector3 rest = box->transform()->position();
  Steps(10);
  EXPECT_EQ(box->transform()->position(), rest) << "a sleeping body is not written";

  // VelocityChange changes the speed directly, regardless of mass: 3 m/s along z. Five steps are
  // 0.1 s, so at most about 0.3 m; friction takes some, and 0.05 m is enough to show that the box
  // moved.
  body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_FALSE(body->IsSleeping());
  Steps(5);
  EXPECT_GT(box->transform()->position().z, rest.z + 0.05f);

  Steps(250);
  // The ground's removal proves something only if the body is asleep when it goes, hence an
  // ASSERT.
  ASSERT_TRUE(body->IsSleeping());
  ground->SetActive(false);
  // Twenty steps are 0.4 s, in which a free fall covers about 0.8 m, from 0.5 to roughly -0.3.
  Steps(20);
  EXPECT_LT(box->transform()->position().y, 0.0f) << "a body does not sleep on what is gone";
}

TEST_F(PhysicsTest, KinematicBodyDrivenByItsTransformPushesADynamicOne) {
  Ground();
  GameObject* pusher = Box("pusher", {-3, 0.5f, 0});
  auto* kin = pusher->GetComponent<Rigidbody>();
  GameObject* target = Box("target", {0, 0.5f, 0});
  kin->SetVelocity({0, 5, 0});
  kin->SetKinematic(true);
  EXPECT_EQ(kin->velocity(), Vector3{}) << "going kinematic stops the body";
  for (int i = 0; i < 150; ++i) {
    kin->SetKinematic(true);  // written every step, as game code does: no effect after the first
    Vector3 p = pusher->transform()->position();
    // 0.04 m in a step of 0.02 s; 150 steps carry the pusher from x = -3 to 3, through the place
    // where the target stands.
    p.x += 0.04f;  // 2 m/s
    pusher->transform()->SetPosition(p);
    physics.Step();
  }
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "gravity does not move a kinematic body";
  EXPECT_GT(target->transform()->position().x, 1.0f);
  EXPECT_NEAR(kin->velocity().x, 2.0f, 1e-3f) << "a driven body's velocity comes from its moves";

  // Going dynamic restores mass and gravity and wakes the body.
  pusher->transform()->SetPosition({-5, 3, 0});
  kin->SetKinematic(false);
  EXPECT_FALSE(kin->IsSleeping());
  // Ten steps are 0.2 s, a fall of about 0.2 m, which takes the body from 3 to below 2.9.
  Steps(10);
  EXPECT_LT(pusher->transform()->position().y, 2.9f);
}

// A transform write between steps moves the body but leaves its speed alone, so the step that
// follows still adds 1 m/s x 0.02 s = 0.02 m along x. The checks for 0.22 and 7.02 rest on that.
TEST_F(PhysicsTest, TeleportingAParentMovesTheChildBodyAndKeepsItsVelocity) {
  GameObject* parent = world().CreateGameObject("parent");
  GameObject* child = Box("child", {0, 5, 0}, parent->transform());
  auto* body = child->GetComponent<Rigidbody>();
  body->use_gravity = false;
  body->SetVelocity({1, 0, 0});
  Steps(10);
  EXPECT_NEAR(child->transform()->position().x, 0.2f, 1e-4f);
  parent->transform()->SetPosition({0, 0, 10});
  Steps(1);
  EXPECT_NEAR(child->transform()->position().z, 10.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->position().x, 0.22f, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
  // Writing the body's own transform teleports it the same way.
  child->transform()->SetPosition({7, 5, 10});
  Steps(1);
  EXPECT_NEAR(child->transform()->position().x, 7.02f, 1e-4f);
}

// The body takes in colliders on its own object and on children and moves them as one; disabling
// it hands them back as static. Attachment is checked before a step runs, so it must be known as
// soon as the component is added or disabled.
TEST_F(PhysicsTest, CollidersOfChildrenBelongToTheBody) {
  Ground();
  GameObject* truck = world().CreateGameObject("truck");
  truck->transform()->SetPosition({0, 3, 0});
  auto* body = truck->AddComponent<Rigidbody>();
  GameObject* cab = world().CreateGameObject("cab", truck->transform());
  cab->transform()->SetLocalPosition({0, 0, 2});
  auto* cab_box = cab->AddComponent<BoxCollider>();
  auto* own = truck->AddComponent<SphereCollider>();
  EXPECT_EQ(cab_box->attached_rigidbody(), body);
  EXPECT_EQ(own->attached_rigidbody(), body);
  Steps(150);
  // The cab's box holds the front end up: both shapes rest on the ground as one body.
  EXPECT_NEAR(cab->transform()->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(truck->transform()->position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 2}, {0, -1, 0}, &hit, 20));
  // The hit tells the two apart: collider is the child's own box, rigidbody the truck's body that
  // owns it.
  EXPECT_EQ(hit.collider, cab_box);
  EXPECT_EQ(hit.rigidbody, body);

  // Without its body, the cab's collider becomes static.
  truck->transform()->SetPosition({0, 3, 0});
  body->SetEnabled(false);
  EXPECT_EQ(cab_box->attached_rigidbody(), nullptr);
  Steps(20);
  EXPECT_NEAR(truck->transform()->position().y, 3.0f, 1e-6f);
}

// Both sides of a touch record it, so the box's view and the ground's can be held against each
// other: the same contact with opposite normals and opposite relative velocities.
TEST_F(PhysicsTest, ContactEnterFiresOncePerTouchWithTheImpactVelocity) {
  GameObject* ground = Ground();
  auto* ground_rec = ground->AddComponent<Recorder>();
  GameObject* box = Box("box", {0, 0.5f + 1.25f, 0});  // falls 1.25 m: about 4.95 m/s at impact
  auto* rec = box->AddComponent<Recorder>();
  Steps(150);
  EXPECT_EQ(rec->Count("enter:ground"), 1);
  EXPECT_EQ(ground_rec->Count("enter:box"), 1);
  // The fall takes about 0.5 s, or 25 of the 150 steps, which leaves ample room for 50 stays.
  EXPECT_GT(rec->Count("stay:ground"), 50);
  EXPECT_EQ(rec->Count("exit:ground"), 0);
  ASSERT_EQ(rec->enters.size(), 1u);
  const Collision& c = rec->enters[0];
  // Relative velocity is the other side's minus one's own: 0 - (-4.95) = 4.95 for the box, and
  // -4.95 - 0 for the ground.
  EXPECT_NEAR(c.relative_velocity.y, 4.95f, 0.4f) << "the ground comes up at the box";
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.game_object, ground);
  ASSERT_FALSE(c.contacts.empty());
  for (const ContactPoint& p : c.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "normals point from the ground towards the box";
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_EQ(p.other_collider, ground->GetComponent<Collider>());
  }
  EXPECT_NEAR(ground_rec->enters[0].contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(ground_rec->enters[0].relative_velocity.y, -4.95f, 0.4f);

  // Lifting the box ends the touch once; dropping it again is a new touch.
  box->transform()->SetPosition({0, 3, 0});
  Steps(5);
  EXPECT_EQ(rec->Count("exit:ground"), 1);
  // From 3 down to 0.5 takes about 0.71 s, some 36 steps, so 100 are enough for the second touch.
  Steps(100);
  EXPECT_EQ(rec->Count("enter:ground"), 2);
}

TEST_F(PhysicsTest, BodyCrossingATriggerGetsOneEnterAndOneExit) {
  GameObject* gate = world().CreateGameObject("gate");
  auto* gate_box = gate->AddComponent<BoxCollider>();
  gate_box->is_trigger = true;
  // With a depth of 1 and a hull radius of 0.4, the two overlap while the car's z lies between
  // -0.9 and 0.9: at 0.1 m a step, about 18 steps.
  gate_box->size = {2, 2, 1};
  auto* gate_rec = gate->AddComponent<Recorder>();
  // The body's object holds the receiver; the sphere is on a child.
  GameObject* car = world().CreateGameObject("car");
  car->transform()->SetPosition({0, 0, -3});
  auto* body = car->AddComponent<Rigidbody>();
  body->use_gravity = false;
  auto* car_rec = car->AddComponent<Recorder>();
  GameObject* hull = world().CreateGameObject("hull", car->transform());
  hull->AddComponent<SphereCollider>()->radius = 0.4f;
  // A trigger on the body travels with it and notices static colliders it sweeps over.
  GameObject* sensor = world().CreateGameObject("sensor", car->transform());
  auto* sensor_ball = sensor->AddComponent<SphereCollider>();
  // The sensor reaches the post 1.2 m to the side, where the hull with its 0.4 m does not, so post
  // events on the car come from the sensor.
  sensor_ball->radius = 1.5f;
  sensor_ball->is_trigger = true;
  EXPECT_EQ(sensor_ball->attached_rigidbody(), body);
  GameObject* post = world().CreateGameObject("post");
  post->transform()->SetPosition({1.2f, 0, 1.5f});
  post->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  body->SetVelocity({0, 0, 5});
  Steps(70);  // 7 m: through the gate and out
  EXPECT_GT(car->transform()->position().z, 3.5f);
  // Events go to the object with the body, not to the child with the collider.
  EXPECT_EQ(car_rec->Count("tenter:gate"), 1);
  EXPECT_EQ(car_rec->Count("texit:gate"), 1);
  EXPECT_GT(car_rec->Count("tstay:gate"), 2);
  EXPECT_EQ(gate_rec->Count("tenter:hull"), 1);
  EXPECT_EQ(gate_rec->Count("texit:hull"), 1);
  EXPECT_NEAR(body->velocity().z, 5.0f, 1e-4f) << "a trigger never pushes";
  EXPECT_EQ(car_rec->Count("tenter:post"), 1);
  EXPECT_EQ(car_rec->Count("texit:post"), 1);
  EXPECT_EQ(gate_rec->Count("tenter:sensor"), 0) << "a trigger and another trigger do not meet";
  EXPECT_EQ(car_rec->enters.size(), 0u);
}

TEST_F(PhysicsTest, ReceiversMayDeactivateObjectsAndFailingReceiversAreLogged) {
  Log::SetStderr(false);
  test::LogCapture log;
  Ground();
  GameObject* coin = world().CreateGameObject("coin");
  coin->transform()->SetPosition({0, 0.5f, 0});
  auto* coin_box = coin->AddComponent<BoxCollider>();
  coin_box->is_trigger = true;
  auto* coin_rec = coin->AddComponent<Recorder>();
  // The box's underside starts at 0.3, inside the coin, whose trigger spans 0 to 1, and falls on
  // to the ground at 0. One run thus gives both a trigger event and a collision.
  GameObject* box = Box("box", {0, 0.8f, 0});
  auto* rec = box->AddComponent<Recorder>();
  box->AddComponent<Throwing>();
  // Picking the coin up hides it inside the event: the coin hears nothing more.
  rec->on_trigger_enter = [](Collider* o) { o->game_object()->SetActive(false); };
  Steps(100);
  EXPECT_EQ(rec->Count("tenter:coin"), 1);
  EXPECT_EQ(coin_rec->events.size(), 0u) << "the box's receivers ran first and hid the coin";
  // The pair ends because the coin was hidden, not because the box left it, and that must give no
  // exit.
  EXPECT_EQ(rec->Count("texit:coin"), 0);
  EXPECT_EQ(rec->Count("enter:ground"), 1) << "the throwing receiver does not stop the others";
  EXPECT_TRUE(log.Contains("OnCollisionEnter of", Log::Level::Error));
  EXPECT_TRUE(log.Contains("on 'box' raised: boom", Log::Level::Error));

  // A box that hides itself on its first touch gets no stay and no exit afterwards.
  GameObject* other = Box("other", {5, 0.8f, 0});
  auto* other_rec = other->AddComponent<Recorder>();
  other_rec->on_enter = [other](const Collision&) { other->SetActive(false); };
  Steps(50);
  EXPECT_EQ(other_rec->events, std::vector<std::string>{"enter:ground"});
  // Destroyed objects go quietly too.
  world().Destroy(box);
  world().FlushDestroyed();
  Steps(5);
}

TEST_F(PhysicsTest, StaticCollidersFollowWritesToThemOrTheirParentsAndTheirFields) {
  GameObject* base = world().CreateGameObject("base");
  GameObject* wall = world().CreateGameObject("wall", base->transform());
  wall->transform()->SetLocalPosition({0, 0, 10});
  auto* box = wall->AddComponent<BoxCollider>();
  // Asks whether a ray straight down at x = 0 and the given z meets this very box, which shows
  // where the physics has it.
  auto hits_at = [&](float z) {
    RaycastHit hit;
    return physics.Raycast({0, 5, z}, {0, -1, 0}, &hit, 10.0f) && hit.collider == box;
  };
  Steps(3);  // read once and left alone for a few steps
  EXPECT_TRUE(hits_at(10));
  base->transform()->SetPosition({0, 0, 20});  // moved through an ancestor
  Steps(1);
  EXPECT_FALSE(hits_at(10));
  EXPECT_TRUE(hits_at(30));
  box->size = {1, 1, 9};  // a field change with the pose unchanged
  Steps(1);
  // Size 9 reaches 4.5 each way from 30, up to 34.5; the old size ended at 30.5, so 34 tells them
  // apart.
  EXPECT_TRUE(hits_at(34));
  wall->transform()->SetLocalScale({1, 1, 2});
  Steps(1);
  // Doubled by the scale, the half-length is 9: the wall ends at 39, and 38 lies beyond the former
  // 34.5.
  EXPECT_TRUE(hits_at(38)) << "a scale change is a shape change";
}

// Moves and layer changes of static colliders are noticed through their transforms; the notice must survive a
// collider that shares the object going away, and a static that joins a body and leaves it again.
TEST_F(PhysicsTest, StaticCollidersKeepFollowingMovesAfterNeighboursAndBodiesComeAndGo) {
  GameObject* wall = world().CreateGameObject("wall");
  auto* kept = wall->AddComponent<BoxCollider>();
  auto* dropped = wall->AddComponent<SphereCollider>();
  auto hits_at = [&](float z) {
    RaycastHit hit;
    // The hit must be the box: the sphere on the same object would meet the ray as well.
    return physics.Raycast({0, 5, z}, {0, -1, 0}, &hit, 10.0f) && hit.collider == kept;
  };
  Steps(2);
  dropped->SetEnabled(false);
  wall->transform()->SetPosition({0, 0, 10});
  Steps(1);
  EXPECT_TRUE(hits_at(10)) << "the other collider's leaving stopped the notice";
  auto* body = wall->AddComponent<Rigidbody>();
  // With gravity the wall would start to fall during the step it spends as a dynamic body.
  body->use_gravity = false;
  Steps(1);
  body->SetEnabled(false);
  Steps(1);
  wall->transform()->SetPosition({0, 0, 20});
  Steps(1);
  EXPECT_TRUE(hits_at(20)) << "static again after its body went";
  // The old place is asked too: a collider that was left behind or doubled would still answer
  // there.
  EXPECT_FALSE(hits_at(10));
  // A new layer with the pose unchanged is seen too.
  wall->SetLayer(5);
  Steps(1);
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 5, 20}, {0, -1, 0}, &hit, 10.0f, {1u << 0}));
  EXPECT_TRUE(physics.Raycast({0, 5, 20}, {0, -1, 0}, &hit, 10.0f, {1u << 5}));
}

// Truck, finish trigger and ground lie stacked under one ray, with tops at y = 2.5, 0.1 and 0, so
// leaving one out makes the next the first hit. The table names that first hit and the number of
// hits for RaycastAll, both under the same filter.
TEST_F(PhysicsTest, RayCastsObeyLayerMasksTriggersAndExcludedBodies) {
  const PhysicsLayers& layers = physics.layers();
  const int ground_layer = layers.NameToLayer("Ground");
  const int finish_layer = layers.NameToLayer("FinishArea");
  const int truck_layer = layers.NameToLayer("Truck");
  // An unknown name gives -1, and a shift by -1 is undefined, so these are checked before the
  // masks are built.
  ASSERT_GE(ground_layer, 0);
  ASSERT_GE(finish_layer, 0);
  GameObject* ground = Ground();
  ground->SetLayer(ground_layer);
  GameObject* finish = world().CreateGameObject("finish");
  finish->SetLayer(finish_layer);
  finish->transform()->SetPosition({0, 0.05f, 0});
  auto* finish_box = finish->AddComponent<BoxCollider>();
  finish_box->is_trigger = true;
  finish_box->size = {4, 0.1f, 4};
  GameObject* truck = Box("truck", {0, 2, 0});
  truck->SetLayer(truck_layer);
  truck->GetComponent<Rigidbody>()->use_gravity = false;
  auto* truck_body = truck->GetComponent<Rigidbody>();

  struct Case {
    const char* what;
    QueryFilter filter;
    const char* first;  // "" for no hit
    size_t all;
  };
  const uint32_t all = kAllLayers;
  const Case cases[] = {
      {"everything", {all, QueryTriggers::Collide, nullptr}, "truck", 3},
      {"without the truck's body", {all, QueryTriggers::Collide, truck_body}, "finish", 2},
      {"triggers ignored", {all, QueryTriggers::Ignore, truck_body}, "ground", 1},
      {"finish area only", {1u << finish_layer, QueryTriggers::Collide, nullptr}, "finish", 1},
      {"finish area, no triggers", {1u << finish_layer, QueryTriggers::Ignore, nullptr}, "", 0},
      {"ground only", {1u << ground_layer, QueryTriggers::Collide, nullptr}, "ground", 1},
      {"no layers", {0, QueryTriggers::Collide, nullptr}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = physics.Raycast({0, 10, 0}, {0, -2, 0}, &hit, 100, c.filter);
    EXPECT_EQ(found, c.first[0] != 0);
    if (found) {
      EXPECT_EQ(hit.collider->game_object()->name, c.first);
    }
    const auto hits = physics.RaycastAll({0, 10, 0}, {0, -1, 0}, 100, c.filter);
    EXPECT_EQ(hits.size(), c.all);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  }
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100, {1u << ground_layer}));
  // The mask lets the ray pass the truck and the finish area, so the distance is the full 10 from
  // the origin to the ground.
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, &hit, 5, {1u << ground_layer})) << "too short";
  // The matrix filter: wheel rays never see what the Wheel layer ignores.
  QueryFilter wheel;
  // The truck is dropped by the layer matrix and the finish area by the trigger setting, which
  // leaves the ground.
  wheel.matrix_layer = layers.NameToLayer("Wheel");
  wheel.triggers = QueryTriggers::Ignore;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100, wheel));
  EXPECT_EQ(hit.collider->game_object(), ground) << "the Wheel layer ignores the Truck layer";

  // Overlaps use the same filter.
  auto found = physics.OverlapSphere({0, 0.2f, 0}, 0.5f);
  // The sphere spans y from -0.3 to 0.7: it touches the ground and the finish area, and the
  // truck's underside at 1.5 stays clear.
  EXPECT_EQ(found.size(), 2u);
  found = physics.OverlapBox({0, 0.2f, 0}, {1, 0.5f, 1}, Quaternion::Identity(), {all, QueryTriggers::Ignore});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->game_object(), ground);
}

// Bullet's ray against a convex shape is iterative: near a box's edges it both hits from outside
// and misses from inside, and where the broadphase's bounds cut a ray off decides as much. So the
// batch is held to Raycast ray by ray, on a scene of many kinds of what a ray may meet, with many
// rays near the edges.
TEST_F(PhysicsTest, RaycastEachAnswersAsOneRaycastPerRay) {
  const PhysicsLayers& layers = physics.layers();
  const int finish = layers.NameToLayer("FinishArea"), obstacle = layers.NameToLayer("Obstacle"),
            truck = layers.NameToLayer("Truck");
  Ground()->SetLayer(layers.NameToLayer("Ground"));
  auto place = [&](const char* name, int layer, const Vector3& at, const Quaternion& turn, Transform* parent = nullptr) {
    GameObject* g = world().CreateGameObject(name, parent);
    g->SetLayer(layer);
    g->transform()->SetPositionAndRotation(at, turn);
    return g;
  };
  auto box = [&](const char* name, int layer, const Vector3& at, const Vector3& size, const Quaternion& turn,
                 bool trigger, Transform* parent = nullptr) {
    auto* b = place(name, layer, at, turn, parent)->AddComponent<BoxCollider>();
    b->size = size;
    b->is_trigger = trigger;
    return b->game_object();
  };
  // Two bays with a gap between them, one turned, one tilted, a thin solid one; an obstacle over
  // the first bay; a sphere and a capsule on the finish layer.
  box("bay", finish, {0, 0.05f, 0}, {5.5f, 0.1f, 10}, Quaternion::Identity(), true);
  box("next bay", finish, {5.8f, 0.05f, 0}, {5.5f, 0.1f, 10}, Quaternion::Identity(), true);
  box("turned bay", finish, {-9, 0.05f, 6}, {4, 0.1f, 8}, Quaternion::Euler(0, 33, 0), true);
  box("tilted bay", finish, {-9, 0.3f, -7}, {4, 0.1f, 6}, Quaternion::Euler(8, -20, 5), true);
  box("painted bay", finish, {10, 0.01f, -9}, {3, 0.02f, 3}, Quaternion::Identity(), false);
  box("gantry", obstacle, {0, 3, 1}, {7, 0.5f, 1}, Quaternion::Identity(), false);
  place("ball", finish, {12, 1, 8}, Quaternion::Identity())->AddComponent<SphereCollider>()->radius = 1.2f;
  auto* capsule = place("post", finish, {-14, 1, -14}, Quaternion::Euler(0, 0, 70))->AddComponent<CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 3;
  // A body over the bay whose compound has a shape on the finish layer, and a truck with none.
  GameObject* cart = place("cart", truck, {3, 1.5f, 3}, Quaternion::Euler(0, 15, 0));
  cart->AddComponent<BoxCollider>()->size = {2, 0.4f, 3};
  box("cart's bay", finish, {0, 0.4f, 1}, {1.5f, 0.2f, 1.5f}, Quaternion::Identity(), false, cart->transform());
  auto* cart_body = cart->AddComponent<Rigidbody>();
  GameObject* van = place("van", truck, {-1, 1.2f, -2}, Quaternion::Identity());
  van->AddComponent<BoxCollider>()->size = {2, 1, 5};
  van->AddComponent<Rigidbody>();
  for (Rigidbody* b : {cart_body, van->GetComponent<Rigidbody>()}) b->use_gravity = false;
  Steps(1);
  // Moved since, and one added since, with no step in between.
  world().FindGameObject("next bay")->transform()->SetPosition({5.9f, 0.05f, 0.2f});
  // This step takes in the move; the bay added after it has had no step when the rays are cast,
  // and the batch must still treat it as Raycast does.
  Steps(1);
  box("late bay", finish, {-3, 0.05f, 12}, {3, 0.1f, 3}, Quaternion::Identity(), true);

  // Downward rays over everything, thickest along the edges of the bays, from several heights.
  std::vector<Vector3> origins;
  uint32_t seed = 12345;
  // A small generator of its own, so the rays are the same in each run. The unsigned product wraps
  // by definition; the top 24 bits, which a float holds exactly, are scaled to the range from 0 to
  // just below 1.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  // Braces evaluate their parts from left to right, so the draws land in the same coordinates with
  // each compiler. The product of two draws crowds the origins low down, near 0.12, just above the
  // first bay's top at 0.1.
  for (int k = 0; k < 6000; ++k) origins.push_back({-16 + 32 * next(), 0.12f + 4 * next() * next(), -16 + 32 * next()});
  // The bays' long edges: 0 plus and minus 2.75, and 5.8 plus and minus 2.75. The origins spread
  // 0.25 to either side, which still covers the second bay's edges after its move by 0.1.
  for (float x : {-2.75f, 2.75f, 3.05f, 8.55f})
    for (int k = 0; k < 600; ++k) origins.push_back({x + 0.5f * (next() - 0.5f), 0.15f + 3 * next(), -6 + 12 * next()});
  for (float z : {-5.0f, 5.0f})
    for (int k = 0; k < 600; ++k) origins.push_back({-3 + 12 * next(), 0.15f + 3 * next(), z + 0.5f * (next() - 0.5f)});
  // Origins that are no real place: the batch has to give Raycast's answer for them too.
  origins.push_back({NAN, 1, 0});
  origins.push_back({INFINITY, 1, 0});

  struct Case {
    const char* what;
    Vector3 direction;
    float length;
    QueryFilter filter;
  };
  const Case cases[] = {
      {"the finish area, down", {0, -1, 0}, 100, {1u << finish}},
      {"the finish area without triggers", {0, -1, 0}, 100, {1u << finish, QueryTriggers::Ignore}},
      {"everything, down a short way", {0, -3, 0}, 0.4f, {}},
      {"everything but the cart, slanted", {0.3f, -1, 0.2f}, 60, {kAllLayers, QueryTriggers::Collide, cart_body}},
      {"as a wheel sees it", {0, -1, 0}, 100, {kAllLayers, QueryTriggers::Ignore, nullptr, layers.NameToLayer("Wheel")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // std::vector<bool> packs its flags into bits and has no array of bool for a span, so the
    // storage is a vector of char.
    std::vector<char> each(origins.size());
    std::span<bool> hits(reinterpret_cast<bool*>(each.data()), each.size());
    physics.RaycastEach(origins, c.direction, c.length, hits, c.filter);
    int hit = 0, differ = 0;
    for (size_t i = 0; i < origins.size(); ++i) {
      RaycastHit one;
      const bool single = physics.Raycast(origins[i], c.direction, &one, c.length, c.filter);
      differ += single != hits[i];
      hit += hits[i];
    }
    EXPECT_EQ(differ, 0);
    // With hits alone or misses alone, a batch that gives one fixed answer could pass; both must
    // occur.
    EXPECT_GT(hit, 0);
    EXPECT_LT(hit, static_cast<int>(origins.size()));
  }

  // No ray, or no way to go, is no hit; answers for other rays than asked are refused.
  std::array<bool, 1> one{true};
  // The answer starts as true, so a call that returns without writing it would be seen.
  physics.RaycastEach(std::span<const Vector3>(origins.data(), 1), {0, 0, 0}, 100, one);
  EXPECT_FALSE(one[0]);
  physics.RaycastEach(std::span<const Vector3>(origins.data(), 1), {0, -1, 0}, 0, one);
  EXPECT_FALSE(one[0]);
  EXPECT_THROW(physics.RaycastEach(origins, {0, -1, 0}, 100, one), std::invalid_argument);
  // Whether anything may be hit within a box: only what the filter lets through counts.
  EXPECT_TRUE(physics.MayHitWithin({-1, -1, -1}, {1, 1, 1}, {1u << finish}));
  EXPECT_FALSE(physics.MayHitWithin({20, -1, 20}, {21, 1, 21}, {1u << finish})) << "outside every bay";
  EXPECT_FALSE(physics.MayHitWithin({-2, 1, -4}, {-1.5f, 2, -1}, {1u << finish})) << "the van alone, on another layer";
  // The same box holds part of the van, which spans x from -2 to 0 and y from 0.7 to 1.7, so the
  // truck mask must say yes.
  EXPECT_TRUE(physics.MayHitWithin({-2, 1, -4}, {-1.5f, 2, -1}, {1u << truck}));
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatTouches) {
  const PhysicsLayers& layers = physics.layers();
  GameObject* ground = Ground();
  ground->SetLayer(layers.NameToLayer("Ground"));
  GameObject* coin = Box("coin", {0, 2, 0});
  coin->SetLayer(layers.NameToLayer("Coin"));  // Coin ignores Ground: it falls through
  GameObject* crate = Box("crate", {3, 2, 0});
  crate->SetLayer(layers.NameToLayer("Obstacle"));
  Steps(100);
  EXPECT_LT(coin->transform()->position().y, -2.0f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
}

TEST(PhysicsLayers, ReadsTheGameLayerFile) {
  AssetStore store(test::GameDataDir());
  const PhysicsLayers layers = PhysicsLayers::Load(store, "physics_layers.json");
  EXPECT_EQ(layers.LayerToName(0), "Default");
  EXPECT_EQ(layers.NameToLayer("FinishArea"), 8);
  EXPECT_EQ(layers.NameToLayer("nope"), -1);
  // The pair is asked both ways round, as the matrix has to be symmetric.
  EXPECT_FALSE(layers.Collides(layers.NameToLayer("Wheel"), layers.NameToLayer("Truck")));
  EXPECT_FALSE(layers.Collides(layers.NameToLayer("Truck"), layers.NameToLayer("Wheel")));
  EXPECT_TRUE(layers.Collides(layers.NameToLayer("Truck"), layers.NameToLayer("Trailer")));
  // The two known names give bits 1 and 2; the unknown one adds no bit instead of failing.
  EXPECT_EQ(layers.GetMask({"Truck", "Trailer", "nope"}), 0b110u);
}

// The expected pieces name the key and, inside lists, the index counted from 0: in ["Default",
// "A", "A"] the repeat is at [2].
TEST(PhysicsLayers, ErrorsNameTheFileAndTheKey) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"[", "layers.json: not JSON"},
      {"[]", "layers.json: the top level is not an object"},
      {R"({"layers": "Default"})", "layers.json: \"layers\" is not a list of names"},
      {R"({"layers": ["Default", 3]})", "layers.json: \"layers\"[1] is not a string"},
      {R"({"layers": ["Default", "A", "A"]})", "\"layers\"[2] repeats the layer name \"A\""},
      {R"({"layers": ["Default"], "ignore_collisions": [["Default"]]})", "\"ignore_collisions\"[0] is not a pair"},
      {R"({"layers": ["Default"], "ignore_collisions": [["Default", "Truck"]]})",
       "\"ignore_collisions\"[0][1] names the unknown layer \"Truck\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      PhysicsLayers::Parse(c.json, "layers.json");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The layer file is an asset: its key may not leave the store's folder, even where a file lies there.
TEST(PhysicsLayers, KeysGoThroughTheAssetStore) {
  // The store's root is one folder below the layer file, so the first key would reach a real file
  // if it were let out.
  test::TestEngine engine(0, test::GameDataDir() + "/trucks");
  AssetStore& store = engine->assets();
  const struct {
    const char* key;
    const char* message;
  } cases[] = {
      {"../physics_layers.json", "asset key '../physics_layers.json' leaves the data folder"},
      {"physics_layers.json", "asset 'physics_layers.json' not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    try {
      PhysicsLayers::Load(store, c.key);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // With no file under the current store's key the world keeps the default table.
  EXPECT_EQ(PhysicsLayers::FromData(test::GameDataDir()).NameToLayer("Truck"), -1);
}

// Four shapes share one object that is turned by 90 degrees and moved to x = 1, so both the turn
// and the offset show in the answers: a mix-up of local and world axes gives a wrong point.
TEST_F(PhysicsTest, ClosestPointOnEachShape) {
  GameObject* g = world().CreateGameObject("shapes");
  g->transform()->SetPosition({1, 0, 0});
  g->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // local +X is world -Z
  auto* box = g->AddComponent<BoxCollider>();
  // After the turn the 4 lie along world z, from -2 to 2, and x runs from 0 to 2; so (5, 5, 0)
  // comes back as (2, 1, 0).
  box->size = {4, 2, 2};
  auto* sphere = g->AddComponent<SphereCollider>();
  sphere->radius = 1;
  sphere->center = {0, 5, 0};
  auto* capsule = g->AddComponent<CapsuleCollider>();
  capsule->direction = 0;
  capsule->radius = 0.5f;
  // The height of 3 includes the round ends: the tips lie 1.5 from the centre, hence z = -1.5, and
  // the side 0.5 from the axis, hence x = 1.5.
  capsule->height = 3;
  capsule->center = {0, -5, 0};
  auto* mesh = g->AddComponent<MeshCollider>();
  mesh->vertices = {{-1, 10, -1}, {1, 10, -1}, {0, 10, 1}};
  mesh->triangles = {0, 1, 2};
  const struct {
    Collider* c;
    Vector3 in, out;
  } cases[] = {
      {box, {1, 0, -10}, {1, 0, -2}},      // along local +X, the long side
      {box, {1, 0, 0.2f}, {1, 0, 0.2f}},   // inside
      {box, {5, 5, 0}, {2, 1, 0}},          // corner edge
      {sphere, {1, 5, 3}, {1, 5, 1}},
      {capsule, {1, -5, -4}, {1, -5, -1.5f}},  // cap end along world -Z
      {capsule, {3, -5, 0}, {1.5f, -5, 0}},    // side
      {mesh, {1, 12, 0}, {1, 10, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 p = c.c->ClosestPoint(c.in);
    EXPECT_TRUE(test::VecNear(p, c.out, 1e-4f)) << c.c->TypeName();
  }
}

TEST_F(PhysicsTest, StaticMeshHoldsBodiesAndInvalidMeshesAreReported) {
  Log::SetStderr(false);
  test::LogCapture log;
  GameObject* floor = world().CreateGameObject("floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles share the diagonal from 0 to 2 and are wound so that the cross product of their
  // edges points up.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  mesh->Rebuild();
  GameObject* ball = world().CreateGameObject("ball");
  ball->transform()->SetPosition({0, 2, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  ball->AddComponent<Rigidbody>();
  Steps(100);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);

  GameObject* bad = world().CreateGameObject("bad");
  auto* broken = bad->AddComponent<MeshCollider>();
  broken->vertices = {{0, 0, 0}};
  // The first two indices are valid, so the report has to name position 2; with one vertex, 0 is
  // the sole valid index.
  broken->triangles = {0, 0, 7};
  broken->Rebuild();
  Steps(1);
  EXPECT_TRUE(log.Contains("MeshCollider on 'bad': triangles[2] = 7 is outside the 1 vertices", Log::Level::Error));
}

TEST(PhysicsClasses, RegisteredAndEveryFieldSurvivesACopyThroughReflection) {
  RegisterPhysicsClasses();
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
    EXPECT_NE(ClassRegistry::Find(name), nullptr) << name;
  // A copy writes every reflected field and reads it back: a value left out of the reflection
  // comes back as its default, so every value here differs from its default.
  test::TestEngine engine;
  GameObject* g = engine.world().CreateGameObject("g");
  auto* body = g->AddComponent<Rigidbody>();
  body->mass = 3.5f;
  body->drag = 0.25f;
  body->angular_drag = 0.5f;
  body->use_gravity = false;
  body->is_kinematic = true;
  body->center_of_mass = {0.1f, -0.2f, 0.3f};
  auto* capsule = g->AddComponent<CapsuleCollider>();
  capsule->is_trigger = true;
  capsule->center = {1, 2, 3};
  capsule->friction = 0.2f;
  capsule->bounciness = 0.7f;
  capsule->radius = 0.25f;
  capsule->height = 3.5f;
  capsule->direction = 2;
  GameObject* copy = Clone(*g);
  const auto* b = copy->GetComponent<Rigidbody>();
  ASSERT_NE(b, nullptr);
  // Compared exactly: a copy has to bring back the same float, with no rounding on the way.
  EXPECT_EQ(b->mass, 3.5f);
  EXPECT_EQ(b->drag, 0.25f);
  EXPECT_EQ(b->angular_drag, 0.5f);
  EXPECT_FALSE(b->use_gravity);
  EXPECT_TRUE(b->is_kinematic);
  EXPECT_EQ(b->center_of_mass, Vector3(0.1f, -0.2f, 0.3f));
  const auto* c = copy->GetComponent<CapsuleCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->is_trigger);
  EXPECT_EQ(c->center, Vector3(1, 2, 3));
  EXPECT_EQ(c->friction, 0.2f);
  EXPECT_EQ(c->bounciness, 0.7f);
  EXPECT_EQ(c->radius, 0.25f);
  EXPECT_EQ(c->height, 3.5f);
  EXPECT_EQ(c->direction, 2);
}

// ---- determinism across processes ----

// Ten boxes tumble onto the ground and each other; the final poses are written bit for bit.
std::string RunTumblingScene() {
  // A new engine per call, so a second run starts from the same empty world as the first.
  test::TestEngine engine;
  PhysicsWorld& physics = engine->physics();
  GameObject* ground = engine.world().CreateGameObject("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 10; ++i) {
    GameObject* b = engine.world().CreateGameObject("b" + std::to_string(i));
    // Heights 1.1 apart, with offsets of at most 0.6 and 0.2 sideways, so the pieces fall on top
    // of each other.
    b->transform()->SetPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
    b->transform()->SetRotation(Quaternion::Euler(float(i) * 17.0f, float(i) * 31.0f, float(i) * 7.0f));
    // Odd numbers get boxes and even ones capsules; for 0, 2, 4, 6 and 8 the remainder by 3 is 0,
    // 2, 1, 0 and 2, so there are capsules along each axis.
    if (i % 2) b->AddComponent<BoxCollider>();
    else b->AddComponent<CapsuleCollider>()->direction = i % 3;
    b->AddComponent<Rigidbody>()->mass = 1.0f + float(i);
    boxes.push_back(b);
  }
  // Twenty seconds: a tiny difference early on has time to grow into a visible one.
  for (int i = 0; i < 1000; ++i) physics.Step();
  std::ostringstream out;
  for (GameObject* b : boxes) {
    const Vector3 p = b->transform()->position();
    const Quaternion q = b->transform()->rotation();
    char line[256];
    // %a prints the value exactly, in hexadecimal, so poses that differ in the last bit give
    // different text.
    std::snprintf(line, sizeof line, "%a %a %a %a %a %a %a\n", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    out << line;
  }
  return out.str();
}

TEST(PhysicsDeterminism, TumblingScene) {
  const std::string poses = RunTumblingScene();
  test::WriteStateIfAsked("DOCKRUN_PHYSICS_DUMP", poses);
  EXPECT_EQ(poses, RunTumblingScene()) << "the same process, twice";
}

TEST(PhysicsDeterminism, TwoProcessesGiveTheSamePoses) {
  // The test name and the dump name must match those in the test above, which writes the poses;
  // rename them together.
  EXPECT_TRUE(test::SameStateInTwoProcesses("PhysicsDeterminism.TumblingScene", "DOCKRUN_PHYSICS_DUMP", 10));
}

}  // namespace
