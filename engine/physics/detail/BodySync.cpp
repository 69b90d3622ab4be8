#include "engine/physics/detail/BodySync.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/physics/detail/ShapeBuilder.h"
#include "engine/core/FixedStep.h"

namespace engine {
namespace {

constexpr btScalar kStep = btScalar(kFixedDeltaTime);
// A collider moved by less than this relative to its body is float noise from the write-back
// (world positions of a few hundred metres carry about 3e-5 m of rounding).
constexpr float kPoseTolerance = 1e-4f;

bool SamePose(const Vector3& a, const Quaternion& qa, const Vector3& b, const Quaternion& qb) {
  return a == b && qa == qb;
}

bool NearPose(const Vector3& a, const Quaternion& qa, const Vector3& b, const Quaternion& qb) {
  return std::fabs(a.x - b.x) <= kPoseTolerance && std::fabs(a.y - b.y) <= kPoseTolerance &&
         std::fabs(a.z - b.z) <= kPoseTolerance && std::fabs(qa.x - qb.x) <= kPoseTolerance &&
         std::fabs(qa.y - qb.y) <= kPoseTolerance && std::fabs(qa.z - qb.z) <= kPoseTolerance &&
         std::fabs(qa.w - qb.w) <= kPoseTolerance;
}

// Bullet's per-step damping d gives v * (1 - d)^dt; this d gives v / (1 + drag * dt) over one step.
btScalar DampingFor(float drag) {
  if (drag <= 0) return 0;
  return btScalar(1) - std::pow(btScalar(1) + kStep * drag, btScalar(-1) / kStep);
}

Vector3 ColliderPosition(const Collider* c) {
  const Transform* t = c->transform();
  return t->position() + t->rotation() * Vector3::Scale(c->center, t->lossy_scale());
}

Vector3 ComOffset(const Rigidbody* b) { return Vector3::Scale(b->center_of_mass, b->transform()->lossy_scale()); }

}  // namespace

// ---- membership ----

Rigidbody* BodySync::BodyAbove(const GameObject* start) const {
  for (const GameObject* g = start; g; g = g->ParentObject())
    if (Rigidbody* r = g->GetComponent<Rigidbody>())
      if (r->world_ == world_.self && r->state_) return r;
  return nullptr;
}

Rigidbody* BodySync::FindOwner(const Collider* c) const { return BodyAbove(c->game_object()); }

void BodySync::Home(Collider* c) {
  ColliderState& st = *c->state_;
  stale_ = true;
  ShapeBuilder::Build(*c);
  Rigidbody* owner = FindOwner(c);
  st.owner = owner;
  st.proxy = Proxy{};
  st.proxy.collider = c;
  st.proxy.body = owner;
  st.proxy.is_trigger = c->is_trigger;
  st.proxy.is_static = owner == nullptr;
  st.proxy.layer = c->game_object()->layer();
  if (!st.valid) return;
  if (owner && c->kind() == Collider::Kind::Mesh) {
    Log::Error("MeshCollider on '" + c->game_object()->Path() + "' is under the body on '" +
               owner->game_object()->Path() + "': mesh colliders are static only, so it is ignored");
    st.valid = false;
    return;
  }
  if (owner && !c->is_trigger) {
    owner->state_->children.push_back(c);
    owner->state_->dirty = true;
    return;
  }
  // Static colliders and triggers are objects of their own; a body's trigger follows the body.
  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.shape.get());
  st.object->setUserPointer(&st.proxy);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c->is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  st.object->setCollisionFlags(flags);
  st.object->setFriction(c->friction);
  st.object->setRestitution(c->bounciness);
  // A static object never needs Bullet's per-step AABB refresh (we refresh it when it moves);
  // asleep, Bullet skips it, and pairs with awake bodies are still processed.
  st.object->setActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  st.last_position = ColliderPosition(c);
  st.last_rotation = c->transform()->rotation();
  st.object->setWorldTransform(MakeTransform(st.last_position, st.last_rotation));
  world_.world->addCollisionObject(st.object.get(), -1, -1);
  st.in_world = true;
}

void BodySync::Unhome(Collider* c) {
  ColliderState& st = *c->state_;
  if (st.object) {
    if (st.in_world) {
      WakeTouching(st.object.get());
      world_.world->removeCollisionObject(st.object.get());
    }
    st.object.reset();
    st.in_world = false;
  } else if (st.owner && st.owner->state_) {
    auto& ch = st.owner->state_->children;
    ch.erase(std::remove(ch.begin(), ch.end(), c), ch.end());
    st.owner->state_->dirty = true;
    // The compound still points at this shape until its rebuild: rebuild now, before it goes.
    RebuildBody(st.owner);
  }
  st.owner = nullptr;
  st.child_index = -1;
}

void BodySync::Rehome(Collider* c) {
  Unhome(c);
  Home(c);
}

void BodySync::AddCollider(Collider* c) {
  c->world_ = world_.self;
  c->state_ = std::make_unique<ColliderState>();
  c->state_->transform = c->transform();
  c->state_->registered_index = colliders_.size();
  Registered r{};
  r.collider = c;
  r.state = c->state_.get();
  r.transform = c->state_->transform;
  r.object = c->game_object();
  colliders_.push_back(r);
  Home(c);
}

void BodySync::RemoveCollider(Collider* c) {
  Unhome(c);
  const size_t at = c->state_->registered_index;
  const Transform* t = colliders_[at].transform;
  const bool watched = colliders_[at].watched;
  colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(at));
  bool shared = false;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    if (i >= at) colliders_[i].state->registered_index = i;
    shared = shared || (colliders_[i].watched && colliders_[i].transform == t);
  }
  if (watched && !shared) changes_.Unwatch(c->transform());
  c->state_.reset();
  c->world_ = nullptr;
}

void BodySync::AddBody(Rigidbody* b) {
  b->world_ = world_.self;
  b->state_ = std::make_unique<BodyState>();
  BodyState& st = *b->state_;
  st.proxy.body = b;
  st.proxy.layer = b->game_object()->layer();
  st.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(b->mass, 1e-6f), nullptr, st.empty.get());
  st.body = std::make_unique<btRigidBody>(info);
  st.body->setUserPointer(&st.proxy);
  st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  st.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  st.last_position = b->transform()->position();
  st.last_rotation = b->transform()->rotation();
  st.com = ComOffset(b);
  const btTransform t = BodyTransform(b, st.last_position, st.last_rotation);
  st.body->setWorldTransform(t);
  st.body->setInterpolationWorldTransform(t);
  bodies_.push_back(b);
  world_.wheels.BodiesChanged();
  // Colliders below this body that were static or belonged to an outer body join it.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i].collider;
    if (FindOwner(c) != c->state_->owner) Rehome(c);
  }
  RebuildBody(b);
}

void BodySync::RemoveBody(Rigidbody* b) {
  BodyState& st = *b->state_;
  if (st.in_world) {
    WakeTouching(st.body.get());
    world_.world->removeRigidBody(st.body.get());
  }
  st.in_world = false;
  // Constraints hold Bullet's body: they go before it does (and come back when both bodies are here).
  world_.hinges.DropConstraintsOf(b);
  world_.wheels.BodiesChanged();
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  b->world_ = nullptr;  // FindOwner no longer sees it
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i].collider;
    if (c->state_->owner == b) {
      ColliderState& cs = *c->state_;
      if (!cs.object) cs.owner = nullptr;  // its compound goes with the body
      Rehome(c);
    }
  }
  b->state_.reset();
}

void BodySync::DetachAll() {
  // Bodies leave first so that no compound outlives its children's shapes in Bullet's world.
  for (Rigidbody* b : bodies_) {
    if (b->state_->in_world) world_.world->removeRigidBody(b->state_->body.get());
    b->state_->in_world = false;
  }
  for (const Registered& r : colliders_) {
    Collider* c = r.collider;
    if (r.watched) changes_.Unwatch(c->transform());
    if (c->state_->object && c->state_->in_world) world_.world->removeCollisionObject(c->state_->object.get());
    c->state_.reset();
    c->world_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    b->state_.reset();
    b->world_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
}

// ---- Bullet's bodies ----

btTransform BodySync::BodyTransform(const Rigidbody* b, const Vector3& p, const Quaternion& q) const {
  return MakeTransform(p + q * b->state_->com, q);
}

// Relative pose of a collider in its body's centre-of-mass frame.
void BodySync::RelativePose(const Rigidbody* b, const Collider* c, Vector3* pos, Quaternion* rot) const {
  const Transform* bt = b->transform();
  const Quaternion inv = Quaternion::Inverse(bt->rotation());
  const Vector3 com_world = bt->position() + bt->rotation() * b->state_->com;
  *pos = inv * (ColliderPosition(c) - com_world);
  *rot = inv * c->transform()->rotation();
}

void BodySync::RebuildBody(Rigidbody* b) {
  BodyState& st = *b->state_;
  st.dirty = false;
  if (st.in_world) {
    WakeTouching(st.body.get());
    world_.world->removeRigidBody(st.body.get());
  }
  st.com = ComOffset(b);
  auto compound = std::make_unique<btCompoundShape>();
  int index = 0;
  for (Collider* c : st.children) {
    ColliderState& cs = *c->state_;
    RelativePose(b, c, &cs.last_position, &cs.last_rotation);
    compound->addChildShape(MakeTransform(cs.last_position, cs.last_rotation), cs.shape.get());
    cs.child_index = index++;
  }
  if (st.children.empty()) {
    st.body->setCollisionShape(st.empty.get());
    st.compound.reset();
  } else if (st.children.size() == 1 && st.children[0]->state_->last_position == Vector3{} &&
             st.children[0]->state_->last_rotation == Quaternion::Identity()) {
    // One shape at the centre of mass, the common case: Bullet's direct shape pairs are cheaper.
    st.body->setCollisionShape(st.children[0]->state_->shape.get());
    st.compound.reset();
  } else {
    st.body->setCollisionShape(compound.get());
    st.compound = std::move(compound);
  }
  st.mass = -1;  // makes ApplyFields set mass and inertia for the new shape
  ApplyFields(b);
  const btTransform t = BodyTransform(b, st.last_position, st.last_rotation);
  st.body->setWorldTransform(t);
  st.body->setInterpolationWorldTransform(t);
  world_.world->addRigidBody(st.body.get(), -1, -1);
  st.in_world = true;
  if (!st.kinematic) st.body->activate(true);
}

btVector3 BodySync::Inertia(const Rigidbody* b) const {
  const BodyState& st = *b->state_;
  btVector3 inertia(0, 0, 0);
  const btScalar mass = std::max(b->mass, 1e-6f);
  if (st.body->getCollisionShape() != st.empty.get()) st.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  // A body without colliders turns like a solid ball of 1 m.
  if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
  return inertia;
}

void BodySync::ApplyFields(Rigidbody* b) {
  BodyState& st = *b->state_;
  btRigidBody& body = *st.body;
  if (b->is_kinematic != st.kinematic) {
    st.kinematic = b->is_kinematic;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    if (st.kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
      // No velocity is derived from where the body was before it went kinematic.
      body.setInterpolationWorldTransform(body.getWorldTransform());
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    st.mass = -1;
  }
  if (b->mass != st.mass) {
    st.mass = b->mass;
    if (st.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // Bullet marks a massless body static; ours stays kinematic (moving, waking what it touches).
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else body.setMassProps(std::max(b->mass, 1e-6f), Inertia(b));
    body.updateInertiaTensor();
    st.use_gravity = !b->use_gravity;  // gravity depends on the mass props: set it again
  }
  if (b->drag != st.drag || b->angular_drag != st.angular_drag) {
    st.drag = b->drag;
    st.angular_drag = b->angular_drag;
    body.setDamping(DampingFor(b->drag), DampingFor(b->angular_drag));
  }
  if (b->use_gravity != st.use_gravity) {
    st.use_gravity = b->use_gravity;
    body.setGravity(st.use_gravity ? ToBt(world_.gravity) : btVector3(0, 0, 0));
  }
}

void BodySync::ApplyGravity(const Vector3& g) {
  for (Rigidbody* b : bodies_) {
    BodyState& st = *b->state_;
    st.body->setGravity(b->use_gravity ? ToBt(g) : btVector3(0, 0, 0));
    st.body->activate(true);
  }
}

// Bodies resting on something that moves or goes away would otherwise sleep in the air.
void BodySync::WakeTouching(const btCollisionObject* obj) {
  btCollisionDispatcher& dispatcher = *world_.dispatcher;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    else if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

void BodySync::UpdateLayer(btCollisionObject* obj, Proxy& proxy, int layer) {
  if (proxy.layer == layer) return;
  proxy.layer = layer;
  Readd(obj);
}

// Pairs were filtered with the old layers: leave and join the broadphase again.
void BodySync::Readd(btCollisionObject* obj) {
  WakeTouching(obj);
  if (auto* rb = btRigidBody::upcast(obj)) {
    world_.world->removeRigidBody(rb);
    world_.world->addRigidBody(rb, -1, -1);
  } else {
    world_.world->removeCollisionObject(obj);
    world_.world->addCollisionObject(obj, -1, -1);
  }
}

void BodySync::ReaddAll() {
  for (Rigidbody* b : bodies_)
    if (b->state_->in_world) Readd(b->state_->body.get());
  for (const Registered& r : colliders_)
    if (r.state->object && r.state->in_world) Readd(r.state->object.get());
}

// ---- the step ----

void BodySync::SyncTopology() {
  for (Rigidbody* b : bodies_)
    if (b->state_->dirty) RebuildBody(b);
}

void BodySync::SyncBeforeStep() {
  SyncChildShapes();  // first: they rebuild compounds
  for (Rigidbody* b : bodies_) SyncBody(b);
  SyncOwnObjects();
}

void BodySync::SyncChildShapes() {
  for (Rigidbody* b : bodies_) {
    auto& children = b->state_->children;
    for (size_t i = 0; i < children.size(); ++i)
      if (!(ShapeBuilder::Describe(*children[i]) == children[i]->state_->desc)) {
        Rehome(children[i]);  // may turn it into a trigger of its own: the list shrinks
        --i;
      }
  }
}

void BodySync::SyncBody(Rigidbody* b) {
  BodyState& st = *b->state_;
  if (!(ComOffset(b) == st.com)) st.dirty = true;
  if (st.dirty) RebuildBody(b);
  ApplyFields(b);
  UpdateLayer(st.body.get(), st.proxy, b->game_object()->layer());
  btRigidBody& body = *st.body;
  const Transform* t = b->transform();
  const Vector3 p = t->position();
  const Quaternion q = t->rotation();
  if (!SamePose(p, q, st.last_position, st.last_rotation)) {
    st.last_position = p;
    st.last_rotation = q;
    const btTransform bt = BodyTransform(b, p, q);
    body.setWorldTransform(bt);
    // A kinematic body is driven: Bullet derives its velocity from the previous pose.
    // A dynamic one is teleported and keeps its velocity.
    if (!st.kinematic) {
      body.setInterpolationWorldTransform(bt);
      body.activate(true);
    }
  }
  // Children moved inside the body (or by their own local writes).
  bool moved_child = false;
  for (Collider* c : st.children) {
    ColliderState& cs = *c->state_;
    Vector3 rp;
    Quaternion rq;
    RelativePose(b, c, &rp, &rq);
    if (!NearPose(rp, rq, cs.last_position, cs.last_rotation)) {
      if (!st.compound) {
        st.dirty = true;  // the direct shape gets its compound at the rebuild below
        break;
      }
      cs.last_position = rp;
      cs.last_rotation = rq;
      st.compound->updateChildTransform(cs.child_index, MakeTransform(rp, rq), false);
      moved_child = true;
    }
  }
  if (st.dirty) RebuildBody(b);
  if (moved_child) {
    st.compound->recalculateLocalAabb();
    body.activate(true);
  }
  st.pre_velocity = body.getLinearVelocity();
}

void BodySync::CacheState(Registered& r) {
  const ColliderState& cs = *r.state;
  r.check = cs.object ? Check::Fields : cs.owner ? Check::None : Check::Always;
  r.layer = cs.proxy.layer;
  r.desc = cs.desc;
}

// After colliders were homed again: fresh copies, and exactly the transforms of colliders with
// objects of their own watched. Every copy is looked at once more, as its pose was not followed.
void BodySync::RefreshChecks() {
  stale_ = false;
  std::unordered_set<const Transform*> own;
  for (Registered& r : colliders_) {
    CacheState(r);
    r.moved = true;
    if (r.check == Check::Fields) own.insert(r.transform);
  }
  for (Registered& r : colliders_) {
    const bool want = own.count(r.transform) > 0;
    if (want && !r.watched) r.watched = changes_.Watch(r.collider->transform());  // false: another world's
    else if (!want && r.watched) {
      changes_.Unwatch(r.collider->transform());
      r.watched = false;
    }
  }
}

// Static colliders and triggers: their own Bullet objects.
void BodySync::SyncOwnObjects() {
  if (stale_) RefreshChecks();
  changes_.Take(&moved_);
  for (Transform* t : moved_)
    for (const auto& component : t->game_object()->components())
      if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == world_.self && c->state_)
        colliders_[c->state_->registered_index].moved = true;
  for (Registered& r : colliders_) {
    if (r.check == Check::None) continue;
    // Most colliders are unchanged since the last step: not moved, same shape and layer (a watched
    // one's layer change lists it as moved).
    if (r.check == Check::Fields) {
      const bool unchanged = r.watched ? !r.moved
                                       : r.transform->world_version() == r.state->seen_version && r.object->layer() == r.layer;
      if (unchanged && ShapeBuilder::Unchanged(*r.collider, r.desc)) continue;
    }
    SyncOwnObject(r.collider);
    r.moved = false;
    CacheState(r);
  }
  if (stale_) RefreshChecks();
}

void BodySync::SyncOwnObject(Collider* c) {
  ColliderState& cs = *c->state_;
  const Transform* t = cs.transform;
  // An unchanged world version means an unchanged pose and scale: only the fields need a look.
  const uint64_t version = t->world_version();
  const bool pose_unchanged = cs.object && version == cs.seen_version;
  const Vector3 scale = pose_unchanged ? cs.desc.scale : t->lossy_scale();
  bool rebuilt = false;
  if (!(ShapeBuilder::Describe(*c, scale) == cs.desc)) {
    Rehome(c);
    rebuilt = true;
    if (!cs.object) return;
  }
  if (!cs.object) return;  // its shape could not be built
  UpdateLayer(cs.object.get(), cs.proxy, c->game_object()->layer());
  if (pose_unchanged && !rebuilt) return;
  cs.seen_version = version;
  const Quaternion q = t->rotation();
  const Vector3 p = c->center == Vector3{} ? t->position() : t->position() + q * Vector3::Scale(c->center, scale);
  if (!SamePose(p, q, cs.last_position, cs.last_rotation)) {
    cs.last_position = p;
    cs.last_rotation = q;
    cs.object->setWorldTransform(MakeTransform(p, q));
    cs.object->setInterpolationWorldTransform(cs.object->getWorldTransform());
    world_.world->updateSingleAabb(cs.object.get());
    if (!cs.owner) WakeTouching(cs.object.get());
  }
}

void BodySync::WriteBack() {
  for (Rigidbody* b : bodies_) {
    BodyState& st = *b->state_;
    if (st.kinematic) continue;
    const btTransform& bt = st.body->getWorldTransform();
    const Quaternion q = FromBt(bt.getRotation());
    const Vector3 p = FromBt(bt.getOrigin()) - q * st.com;
    if (SamePose(p, q, st.last_position, st.last_rotation)) continue;
    Transform* t = b->transform();
    t->SetPositionAndRotation(p, q);
    // What the transform reads back (through its parents) is what the next step compares with.
    st.last_position = t->position();
    st.last_rotation = t->rotation();
  }
}

Vector3 BodySync::PreVelocity(const Collider* c) const {
  const Rigidbody* b = c->state_ ? c->state_->owner : nullptr;
  return b && b->state_ ? FromBt(b->state_->pre_velocity) : Vector3{};
}

}  // namespace engine
