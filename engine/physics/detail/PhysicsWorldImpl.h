#pragma once
// Private to engine/physics: what stands behind one PhysicsWorld.
#include <cstdint>
#include <memory>

#include "engine/core/FrameHooks.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletAdapter.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/detail/BodySync.h"
#include "engine/physics/detail/ContactEvents.h"
#include "engine/physics/detail/HingeConstraints.h"
#include "engine/physics/detail/PhysicsQueries.h"
#include "engine/physics/detail/WheelStage.h"

namespace engine {

class FrameHooks;
class PhysicsWorld;

/// The Bullet world with its layers, and the parts that keep it in step with the components.
struct PhysicsWorldImpl {
  // Which pairs Bullet may make: never two static objects, two shapes of one body or two triggers,
  // and only layers the matrix lets touch.
  struct PairFilter : btOverlapFilterCallback {
    PhysicsWorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  PhysicsWorldImpl(PhysicsWorld& self, PhysicsLayers layers);
  /// Runs one fixed step: sync, hinges, wheels, one Bullet step, write-back, events.
  void Step();
  /// Detaches every component (the world is going away).
  void DetachAll();

  PhysicsWorld* self;
  PhysicsLayers layers;
  Vector3 gravity{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> config = std::make_unique<btDefaultCollisionConfiguration>();
  std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  std::unique_ptr<btDiscreteDynamicsWorld> world =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  PairFilter filter;
  uint64_t steps = 0;

  BodySync bodies{*this};
  HingeConstraints hinges{*this};
  WheelStage wheels{*this};
  ContactEvents contacts{*this};
  PhysicsQueries queries{*this, *world, layers};
  HookToken step_hook;  // last: the step stops before the parts it drives go
};

}  // namespace engine
