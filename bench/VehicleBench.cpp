// The cost of one fixed step of a truck with trailer (2 bodies, 12 wheel colliders, one hinge) among
// 200 static boxes, against a bare Bullet step of the same bodies, hinge and boxes with the same 12
// ray tests, each holding its body up by a plain spring.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <memory>
#include <vector>

#include "bench/BareBulletWorld.h"
#include "bench/BenchEngine.h"
#include "bench/RatioReporter.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
using namespace engine;

constexpr int kStatic = 200;
constexpr float kGroundHalf = 100;  // metres
constexpr float kRideHeight = 0.58f;  // where the suspension holds the bodies
constexpr int kSettleSteps = 100;     // steps before the measure, so both trucks have settled
// Every wheel: radius and travel (metres), spring (N/m), damper (N·s/m), rest point (share of the travel).
constexpr float kRadius = 0.45f, kTravel = 0.3f, kSpring = 200000, kDamper = 1000, kTarget = 0.5f;

Vector3 StaticPosition(int i) { return {2.0f * float(i % 20) - 19.0f, 0.5f, 2.0f * float(i / 20) + 20.0f}; }

// Six wheels per body: three axles, 0.9 m either side.
std::vector<Vector3> WheelSpots() {
  std::vector<Vector3> out;
  for (float z : {1.5f, 0.0f, -1.5f})
    for (float x : {-0.9f, 0.9f}) out.push_back({x, 0, z});
  return out;
}

void BM_OurVehicleStep(benchmark::State& state) {
  Engine engine(BenchEngineOptions());
  AddStaticBoxes(engine, kStatic, kGroundHalf, StaticPosition);
  PhysicsWorld& physics = engine.physics();
  World& world = engine.world();
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;
  for (int part = 0; part < 2; ++part) {
    GameObject* g = world.CreateGameObject(part == 0 ? "tractor" : "trailer");
    g->transform()->SetPosition({0, kRideHeight, -5.0f * float(part)});
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {2, 0.6f, 4.5f};
    box->center = {0, 0.6f, 0};
    auto* body = g->AddComponent<Rigidbody>();
    body->mass = 1500;
    bodies.push_back(body);
    for (const Vector3& at : WheelSpots()) {
      GameObject* o = world.CreateGameObject("wheel", g->transform());
      o->SetLayer(1);
      o->transform()->SetLocalPosition(at);
      auto* w = o->AddComponent<WheelCollider>();
      w->radius = kRadius;
      w->suspension_distance = kTravel;
      w->suspension_spring = {kSpring, kDamper, kTarget};
      wheels.push_back(w);
    }
  }
  auto* hinge = bodies[0]->game_object()->AddComponent<HingeJoint>();
  hinge->connected_body = bodies[1];
  hinge->anchor = {0, 0, -2.5f};
  hinge->axis = {0, 1, 0};
  hinge->use_limits = true;
  hinge->limits.min = -90;
  hinge->limits.max = 90;
  for (int i = 0; i < kSettleSteps; ++i) physics.Step();
  // Parked as the game parks a truck: token torque, brakes on, every wheel holding its ground point.
  for (WheelCollider* w : wheels) {
    w->motor_torque = 0.001f;
    w->brake_torque = 5000;
  }
  for (auto _ : state) {
    for (Rigidbody* b : bodies) b->WakeUp();
    physics.Step();
  }
}
BENCHMARK(BM_OurVehicleStep);

void BM_BareBulletVehicleStep(benchmark::State& state) {
  BareBulletWorld bare(kStatic, kGroundHalf, StaticPosition, true);
  btDiscreteDynamicsWorld& world = bare.world;
  // The same compound bodies.
  btBoxShape hull(btVector3(1, 0.3f, 2.25f));
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int part = 0; part < 2; ++part) {
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)), &hull);
    btVector3 inertia;
    compound->calculateLocalInertia(1500, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1500, nullptr, compound.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, kRideHeight, -5.0f * float(part)));
    auto b = std::make_unique<btRigidBody>(info);
    b->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
    compounds.push_back(std::move(compound));
  }
  btGeneric6DofSpring2Constraint hinge(*bodies[1], *bodies[0], btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 2.5f)),
                                       btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -2.5f)), RO_XYZ);
  for (int i = 0; i < 3; ++i) hinge.setLimit(i, 0, 0);
  hinge.setLimit(3, -1.57f, 1.57f);
  hinge.setLimit(4, 0, 0);
  hinge.setLimit(5, 0, 0);
  world.addConstraint(&hinge, true);
  // Each wheel: the same ray as the wheel collider casts (from the top of its travel down travel +
  // radius along the body's up axis) and a plain spring and damper at the hit. A body held by one
  // exact counter-force would rest in perfect balance, where Bullet's solver stops after its first
  // pass; on springs it keeps the small motion a truck on suspension has, as the engine's does.
  const std::vector<Vector3> spots = WheelSpots();
  auto step = [&] {
    for (auto& b : bodies) {
      const btTransform& t = b->getWorldTransform();
      const btVector3 up = t.getBasis().getColumn(1);
      for (const Vector3& s : spots) {
        const btVector3 from = t * btVector3(s.x, s.y, s.z);
        btCollisionWorld::ClosestRayResultCallback ray(from, from - up * (kTravel + kRadius));
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        if (!ray.hasHit()) continue;
        const btScalar compression = kTravel + kRadius - ray.m_closestHitFraction * (kTravel + kRadius);
        const btVector3 arm = ray.m_hitPointWorld - b->getCenterOfMassPosition();
        const btScalar rate = -b->getVelocityInLocalPoint(arm).dot(up);
        const btScalar force = kSpring * (compression - kTarget * kTravel) + kDamper * rate;
        if (force > 0) b->applyForce(up * force, arm);
      }
    }
    bare.Step();
  };
  for (int i = 0; i < kSettleSteps; ++i) step();
  for (auto _ : state) step();
  world.removeConstraint(&hinge);
  for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_BareBulletVehicleStep);
DeclareRatio vehicle_ratio("vehicle step / bare Bullet step with the same ray tests and springs (12 wheels, 2 bodies, 1 hinge)",
                           "BM_OurVehicleStep", "BM_BareBulletVehicleStep");
}  // namespace
