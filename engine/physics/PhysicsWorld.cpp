/*
 * Puts one Bullet world behind the PhysicsWorld service. The constructor hooks Step into the
 * Simulation phase; a step pushes scene changes into Bullet, simulates one fixed interval, copies
 * poses back and then dispatches contacts. Settings and queries forward to PhysicsWorldImpl, whose
 * layers and gravity are shared with the pair filter and the body sync. The material callback and
 * the sleep time are Bullet globals, so all worlds in the process share them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/core/FixedStep.h"

namespace engine {
namespace {

// Two touching colliders use the average friction and bounciness, set per contact point so that
// each shape of a compound keeps its own material.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  Collider* a = ResolveCollider(w0);
  Collider* b = ResolveCollider(w1);
  // If either side resolves to no collider, the values Bullet has already combined stay. Otherwise
  // friction 0.2 against 0.6 gives 0.4.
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
  // BodySync marks a collider static when no body owns it, so a trigger without a body does not
  // pair with plain static colliders either.
  if (a->is_static && b->is_static) return false;
  // A body's triggers are Bullet objects of their own that carry the same body; without this test
  // they would pair with the body's solid shapes.
  if (a->body && a->body == b->body) return false;
  if (a->is_trigger && b->is_trigger) return false;
  // A body has one proxy for all its solid shapes, so the layer of the Rigidbody's object decides
  // here, not the layers of the child colliders.
  return impl->layers.Collides(a->layer, b->layer);
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& s, PhysicsLayers l) : self(&s), layers(std::move(l)) {
  world->setGravity(ToBt(gravity));
  // Bullet now refreshes bounds only for active objects. Static colliders are kept asleep, so
  // BodySync must update their bounds itself when they move.
  world->setForceUpdateAllAabbs(false);
  filter.impl = this;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  gContactAddedCallback = CombineMaterials;
  gDeactivationTime = kSleepTime;
}

void PhysicsWorldImpl::Step() {
  // Every engine has a physics world; one with no physics components (and no touches left to end)
  // skips Bullet's fixed cost of stepping an empty world.
  if (bodies.empty() && contacts.empty() && hinges.empty() && wheels.empty()) {
    // Skipped steps still count, so step_count follows the fixed steps even while the world is
    // empty.
    ++steps;
    return;
  }
  // Bodies are rebuilt and synced first, so that hinges and wheels work on current Bullet bodies.
  bodies.SyncTopology();
  bodies.SyncBeforeStep();
  hinges.Sync();
  wheels.Step();
  const btScalar step = btScalar(kFixedDeltaTime);
  // With 0 substeps Bullet simulates exactly the time passed in, in one go, without accumulating
  // leftover time or interpolating poses.
  world->stepSimulation(step, 0, step);
  ++steps;
  // Poses are written before events go out, so handlers see transforms from after the step.
  bodies.WriteBack();
  contacts.Dispatch();
}

void PhysicsWorldImpl::DetachAll() {
  // Constraints point at Bullet's bodies, so hinges let go before the bodies are freed.
  hinges.DetachAll();
  wheels.DetachAll();
  bodies.DetachAll();
}

// ---- PhysicsWorld: registration with the engine ----

PhysicsWorld::PhysicsWorld(FrameHooks& hooks, AssetStore& store) : PhysicsWorld(hooks, PhysicsLayers::FromStore(store)) {}

PhysicsWorld::PhysicsWorld(FrameHooks& hooks, PhysicsLayers layers)
    : impl_(std::make_unique<PhysicsWorldImpl>(*this, std::move(layers))) {
  impl_->step_hook = hooks.Add(FramePhase::Simulation, HookOrder::kPhysicsStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  // The hook's callback captures this, so it is released before anything it would step is taken
  // apart.
  impl_->step_hook.Reset();
  impl_->DetachAll();
}

PhysicsWorld* PhysicsWorld::Current() { return ServiceTable::FindCurrent<PhysicsWorld>(); }

// Looks through the component's own world, not the current services, so a component joins its own
// engine's physics even while another engine is current.
PhysicsWorld* PhysicsWorld::Of(const Component& component) {
  return component.game_object()->world()->services().Find<PhysicsWorld>();
}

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
  // Bodies are created with world gravity disabled, so setting it on the Bullet world does not
  // reach them and each needs its own. The copy in impl_ is what ApplyFields reads when a body's
  // mass or use_gravity changes later.
  impl_->bodies.ApplyGravity(g);
}

void PhysicsWorld::Step() { impl_->Step(); }

uint64_t PhysicsWorld::step_count() const { return impl_->steps; }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
                           const QueryFilter& filter) {
  return impl_->queries.Raycast(origin, direction, hit, max_distance, filter);
}

void PhysicsWorld::RaycastEach(std::span<const Vector3> origins, const Vector3& direction, float max_distance,
                               std::span<bool> hits, const QueryFilter& filter) {
  impl_->queries.RaycastEach(origins, direction, max_distance, hits, filter);
}

bool PhysicsWorld::MayHitWithin(const Vector3& min, const Vector3& max, const QueryFilter& filter) {
  return impl_->queries.MayHitWithin(min, max, filter);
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
