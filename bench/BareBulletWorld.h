#pragma once
// Bullet used directly, as the baseline the engine's physics is measured against.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/core/FixedStep.h"

/// A bare Bullet world with a ground box and static unit boxes, set up as the engine sets up its own.
struct BareBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground_shape;
  btBoxShape unit{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;

  /// statics - 1 unit boxes at static_position(i) for i = 1.., plus the ground (half size ground_half
  /// metres) at index 0; asleep_statics keeps them out of Bullet's per-step refresh, as the engine does.
  BareBulletWorld(int static_count, float ground_half, const std::function<engine::Vector3(int)>& static_position,
                  bool asleep_statics)
      : ground_shape(btVector3(ground_half, 0.5f, ground_half)) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < static_count; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(i == 0 ? static_cast<btCollisionShape*>(&ground_shape) : &unit);
      const engine::Vector3 p = i == 0 ? engine::Vector3{0, -0.5f, 0} : static_position(i);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      if (asleep_statics) o->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(o.get());
      statics.push_back(std::move(o));
    }
  }
  /// One Bullet step as the engine runs it: a fixed step, no substeps.
  void Step() { world.stepSimulation(btScalar(engine::kFixedDeltaTime), 0, btScalar(engine::kFixedDeltaTime)); }
  ~BareBulletWorld() {
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
      btCollisionObject* o = world.getCollisionObjectArray()[i];
      if (auto* body = btRigidBody::upcast(o)) world.removeRigidBody(body); else world.removeCollisionObject(o);
    }
  }
};
