// The cost of one fixed step of our physics layer against a bare Bullet step of the same world:
// 2 dynamic boxes resting among 200 static boxes (one of them the ground).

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

// Builds the same arrangement twice, once through the engine's objects and once on Bullet
// directly, and times a single step of each. Both benchmarks take their positions from the same
// two functions, run 100 untimed steps first and wake the bodies before every timed step. main()
// pairs them by name, and the reporter leaves out a ratio whose strings match no benchmark that
// ran.
constexpr int kStatic = 200;
constexpr float kGroundHalf = 30;  // metres

// Fills rows of 20 at 2 m spacing, the integer division choosing the row: i = 45 is column 5 of
// row 2, so x = -9 and z = -5.
Vector3 StaticPosition(int i) { return {2.0f * float(i % 20) - 19.0f, 0.5f, 2.0f * float(i / 20) - 9.0f}; }
Vector3 DynamicPosition(int i) { return {float(i) * 4.0f - 2.0f, 3.0f, 0.5f}; }

void BM_OurStep(benchmark::State& state) {
  Engine engine(BenchEngineOptions());
  AddStaticBoxes(engine, kStatic, kGroundHalf, StaticPosition);
  PhysicsWorld& physics = engine.physics();
  World& world = engine.world();
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 2; ++i) {
    GameObject* g = world.CreateGameObject("body");
    g->transform()->SetPosition(DynamicPosition(i));
    g->AddComponent<BoxCollider>();
    bodies.push_back(g->AddComponent<Rigidbody>());
  }
  for (int i = 0; i < 100; ++i) physics.Step();
  for (auto _ : state) {
    for (Rigidbody* b : bodies) b->WakeUp();  // sleeping would measure nothing
    physics.Step();
  }
}
BENCHMARK(BM_OurStep);

void BM_BareBulletStep(benchmark::State& state) {
  BareBulletWorld bare(kStatic, kGroundHalf, StaticPosition, false);
  btDiscreteDynamicsWorld& world = bare.world;
  btBoxShape& unit = bare.unit;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < 2; ++i) {
    btVector3 inertia;
    unit.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &unit, inertia);
    const Vector3 p = DynamicPosition(i);
    // With no motion state passed, the body takes its starting pose from this transform.
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    auto b = std::make_unique<btRigidBody>(info);
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
  }
  for (int i = 0; i < 100; ++i) bare.Step();
  for (auto _ : state) {
    for (auto& b : bodies) b->activate(true);
    bare.Step();
  }
  // The world holds raw pointers and outlives the vector that owns the bodies, so they must leave
  // it before they are freed.
  for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_BareBulletStep);
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  reporter.AddRatio("physics step / bare Bullet step (2 bodies, 200 static boxes)", "BM_OurStep", "BM_BareBulletStep");
  return RunWithRatios(argc, argv, reporter);
}
