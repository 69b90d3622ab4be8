#include "engine/physics/PhysicsWorld.h"

#include <utility>

#include "engine/app/Engine.h"
#include "engine/core/ClassRegistry.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/time/FixedStep.h"

namespace engine {
namespace {

PhysicsWorld* g_current = nullptr;

// Two touching colliders use the average friction and bounciness, set per contact point so that
// each shape of a compound keeps its own material.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  Collider* a = ResolveCollider(w0);
  Collider* b = ResolveCollider(w1);
  if (a && b) {
    cp.m_combinedFriction = btScalar(0.5f * (a->friction + b->friction));
    cp.m_combinedRestitution = btScalar(0.5f * (a->bounciness + b->bounciness));
  }
  return true;
}

}  // namespace

// ---- the world behind the service ----

bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Proxy* a = ProxyOf(p0);
  const Proxy* b = ProxyOf(p1);
  if (!a || !b) return false;  // query objects
  if (a->is_static && b->is_static) return false;
  if (a->body && a->body == b->body) return false;
  if (a->is_trigger && b->is_trigger) return false;
  return impl->layers.Collides(a->layer, b->layer);
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& s, Engine& e, PhysicsLayers l)
    : self(&s), engine(&e), layers(std::move(l)) {
  world->setGravity(ToBt(gravity));
  world->setForceUpdateAllAabbs(false);
  filter.impl = this;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  gContactAddedCallback = CombineMaterials;
  gDeactivationTime = kSleepTime;
}

void PhysicsWorldImpl::Step() {
  bodies.SyncTopology();
  bodies.SyncBeforeStep();
  hinges.Sync();
  wheels.Step();
  const btScalar step = btScalar(kFixedDeltaTime);
  world->stepSimulation(step, 0, step);
  ++steps;
  bodies.WriteBack();
  contacts.Dispatch();
}

void PhysicsWorldImpl::DetachAll() {
  hinges.DetachAll();
  wheels.DetachAll();
  bodies.DetachAll();
}

// ---- PhysicsWorld: registration with the engine ----

PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld(engine, PhysicsLayers::FromData(engine.paths().application_data)) {}

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsLayers layers)
    : impl_(std::make_unique<PhysicsWorldImpl>(*this, engine, std::move(layers))) {
  impl_->hook_id = engine.AddHook(FramePhase::Simulation, [this] { Step(); });
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (Engine::Current() == impl_->engine) impl_->engine->RemoveHook(impl_->hook_id);
  impl_->DetachAll();
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

// ---- PhysicsWorld: settings, the step and queries ----

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

void PhysicsWorld::SetLayers(const PhysicsLayers& layers) {
  impl_->layers = layers;
  impl_->bodies.ReaddAll();  // cached pairs were filtered with the old matrix
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  impl_->bodies.ApplyGravity(g);
}

void PhysicsWorld::Step() { impl_->Step(); }

uint64_t PhysicsWorld::step_count() const { return impl_->steps; }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
                           const QueryFilter& filter) {
  return impl_->queries.Raycast(origin, direction, hit, max_distance, filter);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                                 const QueryFilter& filter) {
  return impl_->queries.RaycastAll(origin, direction, max_distance, filter);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
  return impl_->queries.OverlapSphere(center, radius, filter);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& half_extents,
                                                const Quaternion& rotation, const QueryFilter& filter) {
  return impl_->queries.OverlapBox(center, half_extents, rotation, filter);
}

void RegisterPhysicsClasses() {
  ClassRegistry::Register<Rigidbody>("Rigidbody");
  ClassRegistry::Register<BoxCollider>("BoxCollider");
  ClassRegistry::Register<SphereCollider>("SphereCollider");
  ClassRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ClassRegistry::Register<MeshCollider>("MeshCollider");
  ClassRegistry::Register<WheelCollider>("WheelCollider");
  ClassRegistry::Register<HingeJoint>("HingeJoint");
}

}  // namespace engine
