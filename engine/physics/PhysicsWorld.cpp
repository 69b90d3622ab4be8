#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletAdapter.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
// Points farther apart than this are kept by Bullet for warm starting but are not a touch yet.
constexpr float kContactOffset = 0.01f;
constexpr float kSleepLinear = 0.1f;   // metres per second
constexpr float kSleepAngular = 0.1f;  // radians per second
constexpr float kSleepTime = 1.0f;     // seconds below both before an island sleeps
// A collider moved by less than this relative to its body is float noise from the write-back
// (world positions of a few hundred metres carry about 3e-5 m of rounding).
constexpr float kPoseTolerance = 1e-4f;
constexpr float kDegToRad = Mathf::Deg2Rad;

PhysicsWorld* g_current = nullptr;

uint64_t Key(const Object* o) { return (uint64_t(o->id().slot) << 32) | o->id().generation; }

bool SamePose(const Vector3& a, const Quaternion& qa, const Vector3& b, const Quaternion& qb) {
  return a == b && qa == qb;
}

bool NearPose(const Vector3& a, const Quaternion& qa, const Vector3& b, const Quaternion& qb) {
  return std::fabs(a.x - b.x) <= kPoseTolerance && std::fabs(a.y - b.y) <= kPoseTolerance &&
         std::fabs(a.z - b.z) <= kPoseTolerance && std::fabs(qa.x - qb.x) <= kPoseTolerance &&
         std::fabs(qa.y - qb.y) <= kPoseTolerance && std::fabs(qa.z - qb.z) <= kPoseTolerance &&
         std::fabs(qa.w - qb.w) <= kPoseTolerance;
}

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Bullet's per-step damping d gives v * (1 - d)^dt; this d gives v / (1 + drag * dt) over one step.
btScalar DampingFor(float drag) {
  if (drag <= 0) return 0;
  return btScalar(1) - std::pow(btScalar(1) + btScalar(kStep) * drag, btScalar(-1) / btScalar(kStep));
}

// The collider behind a leaf of a collision pair: the leaf shape names it, else (a triangle of a mesh)
// a parent wrapper's shape, else the object's own collider.
Collider* LeafCollider(const btCollisionObjectWrapper* w) {
  for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
    if (Collider* c = ShapeCollider(p->getCollisionShape())) return c;
  const auto* proxy = static_cast<const Proxy*>(w->getCollisionObject()->getUserPointer());
  return proxy ? proxy->collider : nullptr;
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
  Collider* a = LeafCollider(w0);
  Collider* b = LeafCollider(w1);
  if (a && b) {
    cp.m_combinedFriction = btScalar(0.5f * (a->friction + b->friction));
    cp.m_combinedRestitution = btScalar(0.5f * (a->bounciness + b->bounciness));
  }
  return true;
}

bool Live(GameObject* g) { return g && g->active_in_hierarchy() && !g->destroying(); }

}  // namespace

struct PhysicsWorldImpl {
  struct PairFilter : btOverlapFilterCallback {
    PhysicsWorldImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const Proxy*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<const Proxy*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (!a || !b) return false;  // query objects
      if (a->is_static && b->is_static) return false;
      if (a->body && a->body == b->body) return false;
      if (a->is_trigger && b->is_trigger) return false;
      return impl->layers.Collides(a->layer, b->layer);
    }
  };

  // One touching pair of colliders; a is the collider on Bullet's body 0 of the first point found.
  struct Pair {
    Handle<Collider> a, b;
    bool trigger = false;
    std::pair<uint64_t, uint64_t> key;
    std::vector<ContactPoint> points_a;  // as seen from a
    Vector3 impulse_a;
  };

  PhysicsWorld* self = nullptr;
  Engine* engine = nullptr;
  int hook_id = 0;
  PhysicsLayers layers;
  Vector3 gravity{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  std::vector<Rigidbody*> bodies;     // registration order
  std::vector<Collider*> colliders;   // registration order
  std::vector<WheelCollider*> wheels;  // registration order
  std::vector<HingeJoint*> hinges;     // registration order
  bool wheels_dirty = false;           // a wheel or a body came or went: regroup wheels by body
  std::vector<const Rigidbody*> vehicle;  // reused: a body and the bodies hinged to it
  uint64_t steps = 0;
  std::vector<Pair> pairs;                      // touching after the last step, in discovery order
  std::vector<std::pair<uint64_t, uint64_t>> previous_keys, current_keys;  // reused each step

  void Init(PhysicsWorld* s, Engine& e) {
    self = s;
    engine = &e;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    world->setForceUpdateAllAabbs(false);
    filter.impl = this;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    gContactAddedCallback = ContactAdded;
    gDeactivationTime = kSleepTime;
  }

  // ---- membership ----

  Rigidbody* FindOwner(const Collider* c) const {
    for (const GameObject* g = c->game_object(); g; g = g->ParentObject())
      if (Rigidbody* r = g->GetComponent<Rigidbody>()) {
        if (r->world_ == self && r->state_) return r;
      }
    return nullptr;
  }

  static Vector3 ColliderPosition(const Collider* c) {
    const Transform* t = c->transform();
    return t->position() + t->rotation() * Vector3::Scale(c->center, t->lossy_scale());
  }

  static Vector3 ComOffset(const Rigidbody* b) {
    return Vector3::Scale(b->center_of_mass, b->transform()->lossy_scale());
  }

  ShapeDesc DescOf(const Collider* c) const { return DescOf(c, c->transform()->lossy_scale()); }

  ShapeDesc DescOf(const Collider* c, const Vector3& scale) const {
    ShapeDesc s;
    const Collider::Kind kind = c->state_ && c->state_->desc.kind >= 0 ? Collider::Kind(c->state_->desc.kind) : c->kind();
    s.kind = int(kind);
    s.trigger = c->is_trigger;
    s.p[0] = scale.x;
    s.p[1] = scale.y;
    s.p[2] = scale.z;
    switch (kind) {
      case Collider::Kind::Box: {
        const auto* b = static_cast<const BoxCollider*>(c);
        s.p[3] = b->size.x;
        s.p[4] = b->size.y;
        s.p[5] = b->size.z;
        break;
      }
      case Collider::Kind::Sphere:
        s.p[3] = static_cast<const SphereCollider*>(c)->radius;
        break;
      case Collider::Kind::Capsule: {
        const auto* k = static_cast<const CapsuleCollider*>(c);
        s.p[3] = k->radius;
        s.p[4] = k->height;
        s.p[5] = float(k->direction);
        break;
      }
      case Collider::Kind::Mesh:
        s.revision = static_cast<const MeshCollider*>(c)->revision_;
        break;
    }
    return s;
  }

  void BuildShape(Collider* c) {
    ColliderState& st = *c->state_;
    st.desc = DescOf(c);
    st.shape.reset();
    st.mesh.reset();
    st.valid = false;
    const Vector3 scale(std::fabs(st.desc.p[0]), std::fabs(st.desc.p[1]), std::fabs(st.desc.p[2]));
    switch (c->kind()) {
      case Collider::Kind::Box: {
        const auto* b = static_cast<const BoxCollider*>(c);
        const btVector3 half(std::fabs(b->size.x) * scale.x * 0.5f, std::fabs(b->size.y) * scale.y * 0.5f,
                             std::fabs(b->size.z) * scale.z * 0.5f);
        auto shape = std::make_unique<btBoxShape>(half);
        // Bullet keeps a rounding margin inside the box; thin boxes need a thinner one.
        shape->setMargin(std::max(btScalar(0.001), std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2))));
        st.shape = std::move(shape);
        break;
      }
      case Collider::Kind::Sphere: {
        const float r = std::fabs(static_cast<const SphereCollider*>(c)->radius) * std::max({scale.x, scale.y, scale.z});
        st.shape = std::make_unique<btSphereShape>(r);
        break;
      }
      case Collider::Kind::Capsule: {
        const auto* k = static_cast<const CapsuleCollider*>(c);
        const int axis = std::clamp<int>(k->direction, 0, 2);
        const float along = scale[axis];
        const float across = axis == 0 ? MaxAbs(scale.y, scale.z) : (axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y));
        const float r = std::fabs(k->radius) * across;
        const float cyl = std::max(0.0f, std::fabs(k->height) * along - 2 * r);
        if (axis == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1) st.shape = std::make_unique<btCapsuleShape>(r, cyl);
        else st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        break;
      }
      case Collider::Kind::Mesh: {
        const auto* m = static_cast<const MeshCollider*>(c);
        const std::string where = "MeshCollider on '" + c->game_object()->Path() + "'";
        if (m->triangles.empty() || m->triangles.size() % 3 != 0) {
          Log::Error(where + ": triangles holds " + std::to_string(m->triangles.size()) +
                     " indices, not a positive multiple of 3");
          return;
        }
        for (size_t i = 0; i < m->triangles.size(); ++i)
          if (m->triangles[i] < 0 || size_t(m->triangles[i]) >= m->vertices.size()) {
            Log::Error(where + ": triangles[" + std::to_string(i) + "] = " + std::to_string(m->triangles[i]) +
                       " is outside the " + std::to_string(m->vertices.size()) + " vertices");
            return;
          }
        // Scale is baked into the vertices: the mesh is static, so it is built rarely.
        const Vector3 s(st.desc.p[0], st.desc.p[1], st.desc.p[2]);
        st.mesh_vertices.clear();
        for (const Vector3& v : m->vertices) {
          st.mesh_vertices.push_back(v.x * s.x);
          st.mesh_vertices.push_back(v.y * s.y);
          st.mesh_vertices.push_back(v.z * s.z);
        }
        st.mesh_indices.assign(m->triangles.begin(), m->triangles.end());
        st.mesh = std::make_unique<btTriangleIndexVertexArray>(
            int(st.mesh_indices.size() / 3), st.mesh_indices.data(), int(3 * sizeof(int)),
            int(m->vertices.size()), st.mesh_vertices.data(), int(3 * sizeof(btScalar)));
        st.shape = std::make_unique<btBvhTriangleMeshShape>(st.mesh.get(), true);
        break;
      }
    }
    st.shape->setUserPointer(c);
    st.valid = true;
  }

  void Home(Collider* c) {
    ColliderState& st = *c->state_;
    BuildShape(c);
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
    world->addCollisionObject(st.object.get(), -1, -1);
    st.in_world = true;
  }

  void Unhome(Collider* c) {
    ColliderState& st = *c->state_;
    if (st.object) {
      if (st.in_world) {
        WakeTouching(st.object.get());
        world->removeCollisionObject(st.object.get());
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

  void Rehome(Collider* c) {
    Unhome(c);
    Home(c);
  }

  void AddCollider(Collider* c) {
    c->world_ = self;
    c->state_ = std::make_unique<ColliderState>();
    c->state_->transform = c->transform();
    colliders.push_back(c);
    Home(c);
  }

  void RemoveCollider(Collider* c) {
    Unhome(c);
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
    c->state_.reset();
    c->world_ = nullptr;
  }

  void AddBody(Rigidbody* b) {
    b->world_ = self;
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
    bodies.push_back(b);
    wheels_dirty = true;
    // Colliders below this body that were static or belonged to an outer body join it.
    for (size_t i = 0; i < colliders.size(); ++i) {
      Collider* c = colliders[i];
      if (FindOwner(c) != c->state_->owner) Rehome(c);
    }
    RebuildBody(b);
  }

  void RemoveBody(Rigidbody* b) {
    BodyState& st = *b->state_;
    if (st.in_world) {
      WakeTouching(st.body.get());
      world->removeRigidBody(st.body.get());
    }
    st.in_world = false;
    // Constraints hold Bullet's body: they go before it does (and come back when both bodies are here).
    for (HingeJoint* h : hinges)
      if (h->state_->own == b || h->state_->other == b) DropConstraint(h);
    wheels_dirty = true;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
    b->world_ = nullptr;  // FindOwner no longer sees it
    for (size_t i = 0; i < colliders.size(); ++i) {
      Collider* c = colliders[i];
      if (c->state_->owner == b) {
        ColliderState& cs = *c->state_;
        if (!cs.object) cs.owner = nullptr;  // its compound goes with the body
        Rehome(c);
      }
    }
    b->state_.reset();
  }

  btTransform BodyTransform(const Rigidbody* b, const Vector3& p, const Quaternion& q) const {
    return MakeTransform(p + q * b->state_->com, q);
  }

  // Relative pose of a collider in its body's centre-of-mass frame.
  void RelativePose(const Rigidbody* b, const Collider* c, Vector3* pos, Quaternion* rot) const {
    const Transform* bt = b->transform();
    const Quaternion inv = Quaternion::Inverse(bt->rotation());
    const Vector3 com_world = bt->position() + bt->rotation() * b->state_->com;
    *pos = inv * (ColliderPosition(c) - com_world);
    *rot = inv * c->transform()->rotation();
  }

  void RebuildBody(Rigidbody* b) {
    BodyState& st = *b->state_;
    st.dirty = false;
    if (st.in_world) {
      WakeTouching(st.body.get());
      world->removeRigidBody(st.body.get());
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
    world->addRigidBody(st.body.get(), -1, -1);
    st.in_world = true;
    if (!st.kinematic) st.body->activate(true);
  }

  btVector3 Inertia(const Rigidbody* b) const {
    const BodyState& st = *b->state_;
    btVector3 inertia(0, 0, 0);
    const btScalar mass = std::max(b->mass, 1e-6f);
    if (st.body->getCollisionShape() != st.empty.get()) st.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    // A body without colliders turns like a solid ball of 1 m.
    if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    return inertia;
  }

  // Brings Bullet's body in line with the component's fields; each change is applied once.
  void ApplyFields(Rigidbody* b) {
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
      body.setGravity(st.use_gravity ? ToBt(gravity) : btVector3(0, 0, 0));
    }
  }

  // ---- the step ----

  void SyncTopology() {
    for (Rigidbody* b : bodies)
      if (b->state_->dirty) RebuildBody(b);
  }

  // Bodies resting on something that moves or goes away would otherwise sleep in the air.
  void WakeTouching(const btCollisionObject* obj) {
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
      else if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
    }
  }

  void UpdateLayer(btCollisionObject* obj, Proxy& proxy, int layer) {
    if (proxy.layer == layer) return;
    proxy.layer = layer;
    Readd(obj);
  }

  // Pairs were filtered with the old layers: leave and join the broadphase again.
  void Readd(btCollisionObject* obj) {
    WakeTouching(obj);
    if (auto* rb = btRigidBody::upcast(obj)) {
      world->removeRigidBody(rb);
      world->addRigidBody(rb, -1, -1);
    } else {
      world->removeCollisionObject(obj);
      world->addCollisionObject(obj, -1, -1);
    }
  }

  void SyncBeforeStep() {
    // Shape changes of a body's colliders first: they rebuild compounds.
    for (Rigidbody* b : bodies) {
      auto& children = b->state_->children;
      for (size_t i = 0; i < children.size(); ++i)
        if (!(DescOf(children[i]) == children[i]->state_->desc)) {
          Rehome(children[i]);  // may turn it into a trigger of its own: the list shrinks
          --i;
        }
    }
    for (Rigidbody* b : bodies) {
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
    for (size_t i = 0; i < colliders.size(); ++i) {
      Collider* c = colliders[i];
      ColliderState& cs = *c->state_;
      if (cs.owner && !cs.object) continue;  // checked with its body
      const Transform* t = cs.transform;
      // An unchanged world version means an unchanged pose and scale: only the fields need a look.
      const uint64_t version = t->world_version();
      const bool pose_unchanged = cs.object && version == cs.seen_version;
      const Vector3 scale = pose_unchanged ? Vector3{cs.desc.p[0], cs.desc.p[1], cs.desc.p[2]} : t->lossy_scale();
      bool rebuilt = false;
      if (!(DescOf(c, scale) == cs.desc)) {
        Rehome(c);
        rebuilt = true;
        if (!cs.object) continue;
      }
      if (!cs.object) continue;  // its shape could not be built
      UpdateLayer(cs.object.get(), cs.proxy, c->game_object()->layer());
      if (pose_unchanged && !rebuilt) continue;
      cs.seen_version = version;
      const Quaternion q = t->rotation();
      const Vector3 p = c->center == Vector3{} ? t->position() : t->position() + q * Vector3::Scale(c->center, scale);
      if (!SamePose(p, q, cs.last_position, cs.last_rotation)) {
        cs.last_position = p;
        cs.last_rotation = q;
        cs.object->setWorldTransform(MakeTransform(p, q));
        cs.object->setInterpolationWorldTransform(cs.object->getWorldTransform());
        world->updateSingleAabb(cs.object.get());
        if (!cs.owner) WakeTouching(cs.object.get());
      }
    }
  }

  void WriteBack() {
    for (Rigidbody* b : bodies) {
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

  static bool IsDynamic(const Collider* c) {
    const Rigidbody* b = c->state_ ? c->state_->owner : nullptr;
    return b && !b->is_kinematic;
  }

  std::vector<Pair> GatherPairs() {
    std::vector<Pair> out;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kContactOffset) continue;
        Collider* ca = ResolveCollider(m->getBody0(), pt.m_index0);
        Collider* cb = ResolveCollider(m->getBody1(), pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        const bool trigger = ca->is_trigger || cb->is_trigger;
        if (!trigger && !IsDynamic(ca) && !IsDynamic(cb)) continue;
        const uint64_t ka = Key(ca), kb = Key(cb);
        const std::pair<uint64_t, uint64_t> key = std::minmax(ka, kb);
        // A step has few touching pairs: a linear search beats a map's allocations.
        size_t at = 0;
        while (at < out.size() && out[at].key != key) ++at;
        if (at == out.size()) {
          Pair p;
          p.a = ca;
          p.b = cb;
          p.trigger = trigger;
          p.key = key;
          out.push_back(std::move(p));
        }
        Pair& p = out[at];
        if (trigger) continue;
        // Bullet's normal points from body 1 towards body 0.
        const bool flipped = p.a.Get() != ca;
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        cp.normal = FromBt(flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
        cp.separation = float(pt.getDistance());
        cp.this_collider = p.a.Get();
        cp.other_collider = p.b.Get();
        p.points_a.push_back(cp);
        p.impulse_a += cp.normal * float(pt.getAppliedImpulse());
      }
    }
    return out;
  }

  bool Registered(Collider* c) const { return c && c->world_ == self && Live(c->game_object()); }

  // Receivers of one side: the collider's object, then its body's object when different.
  std::vector<Handle<Component>> Receivers(Collider* c) const {
    std::vector<Handle<Component>> out;
    GameObject* objects[2] = {c->game_object(), nullptr};
    if (Rigidbody* b = c->state_ ? c->state_->owner : nullptr)
      if (b->game_object() != c->game_object()) objects[1] = b->game_object();
    for (GameObject* g : objects) {
      if (!g) continue;
      for (const auto& comp : g->components())
        if (dynamic_cast<CollisionReceiver*>(comp.get())) out.emplace_back(comp.get());
    }
    return out;
  }

  // Calls each receiver of side `self_c` while both colliders and the receiver's object still live.
  void Send(const Handle<Collider>& self_c, const Handle<Collider>& other_c, const char* what,
            const std::function<void(CollisionReceiver*)>& call) {
    if (!Registered(self_c.Get()) || !Registered(other_c.Get())) return;
    for (const Handle<Component>& h : Receivers(self_c.Get())) {
      if (!Registered(self_c.Get()) || !Registered(other_c.Get())) return;
      Component* comp = h.Get();
      if (!comp || !comp->is_active_and_enabled() || comp->game_object()->destroying()) continue;
      GuardCall(comp, what, [&] { call(dynamic_cast<CollisionReceiver*>(comp)); });
    }
  }

  Collision MakeCollision(Collider* other, const Vector3& self_velocity, const Vector3& other_velocity) const {
    Collision col;
    col.collider = other;
    col.rigidbody = other->state_ ? other->state_->owner : nullptr;
    col.game_object = col.rigidbody ? col.rigidbody->game_object() : other->game_object();
    col.relative_velocity = other_velocity - self_velocity;
    return col;
  }

  Vector3 PreVelocity(Collider* c) const {
    const Rigidbody* b = c->state_ ? c->state_->owner : nullptr;
    return b && b->state_ ? FromBt(b->state_->pre_velocity) : Vector3{};
  }

  bool HasReceivers(Collider* c) const {
    if (!c) return false;
    for (const auto& comp : c->game_object()->components())
      if (dynamic_cast<CollisionReceiver*>(comp.get())) return true;
    const Rigidbody* b = c->state_ ? c->state_->owner : nullptr;
    if (b && b->game_object() != c->game_object())
      for (const auto& comp : b->game_object()->components())
        if (dynamic_cast<CollisionReceiver*>(comp.get())) return true;
    return false;
  }

  void SendPair(Pair& p, int phase) {  // 0 enter, 1 stay, 2 exit
    static const char* kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static const char* kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    if (!HasReceivers(p.a.Get()) && !HasReceivers(p.b.Get())) return;  // most pairs: nobody listens
    if (p.trigger) {
      for (int side = 0; side < 2; ++side) {
        const Handle<Collider>& me = side == 0 ? p.a : p.b;
        const Handle<Collider>& other = side == 0 ? p.b : p.a;
        Send(me, other, kTrigger[phase], [&](CollisionReceiver* r) {
          Collider* o = other.Get();
          if (phase == 0) r->OnTriggerEnter(o);
          else if (phase == 1) r->OnTriggerStay(o);
          else r->OnTriggerExit(o);
        });
      }
      return;
    }
    if (!Registered(p.a.Get()) || !Registered(p.b.Get())) return;
    const Vector3 va = PreVelocity(p.a.Get()), vb = PreVelocity(p.b.Get());
    Collision for_a = MakeCollision(p.b.Get(), va, vb);
    for_a.contacts = p.points_a;
    for_a.impulse = p.impulse_a;
    Collision for_b = MakeCollision(p.a.Get(), vb, va);
    for_b.impulse = -p.impulse_a;
    for (ContactPoint cp : p.points_a) {
      std::swap(cp.this_collider, cp.other_collider);
      cp.normal = -cp.normal;
      for_b.contacts.push_back(cp);
    }
    for (int side = 0; side < 2; ++side) {
      const Handle<Collider>& me = side == 0 ? p.a : p.b;
      const Handle<Collider>& other = side == 0 ? p.b : p.a;
      const Collision& col = side == 0 ? for_a : for_b;
      Send(me, other, kCollision[phase], [&](CollisionReceiver* r) {
        if (phase == 0) r->OnCollisionEnter(col);
        else if (phase == 1) r->OnCollisionStay(col);
        else r->OnCollisionExit(col);
      });
    }
  }

  void SendEvents() {
    std::vector<Pair> current = GatherPairs();
    std::vector<Pair> previous = std::move(pairs);
    auto sorted_keys = [](const std::vector<Pair>& v, std::vector<std::pair<uint64_t, uint64_t>>* keys) {
      keys->clear();
      for (const Pair& p : v) keys->push_back(p.key);
      std::sort(keys->begin(), keys->end());
    };
    sorted_keys(previous, &previous_keys);
    sorted_keys(current, &current_keys);
    for (Pair& p : current)
      SendPair(p, std::binary_search(previous_keys.begin(), previous_keys.end(), p.key) ? 1 : 0);
    for (Pair& p : previous) {
      if (std::binary_search(current_keys.begin(), current_keys.end(), p.key)) continue;
      p.points_a.clear();
      p.impulse_a = {};
      SendPair(p, 2);
    }
    pairs = std::move(current);
  }

  void Step() {
    SyncTopology();
    SyncBeforeStep();
    SyncHinges();
    StepWheels();
    world->stepSimulation(kStep, 0, kStep);
    ++steps;
    WriteBack();
    SendEvents();
  }

  void DetachAll() {
    for (HingeJoint* h : hinges) {
      DropConstraint(h);
      h->state_.reset();
      h->world_ = nullptr;
    }
    hinges.clear();
    for (WheelCollider* w : wheels) {
      w->state_.reset();
      w->world_ = nullptr;
    }
    wheels.clear();
    // Bodies leave first so that no compound outlives its children's shapes in Bullet's world.
    for (Rigidbody* b : bodies) {
      if (b->state_->in_world) world->removeRigidBody(b->state_->body.get());
      b->state_->in_world = false;
    }
    for (Collider* c : colliders) {
      if (c->state_->object && c->state_->in_world) world->removeCollisionObject(c->state_->object.get());
      c->state_.reset();
      c->world_ = nullptr;
    }
    for (Rigidbody* b : bodies) {
      b->state_.reset();
      b->world_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
  }


  // ---- wheels ----

  Rigidbody* FindBodyAbove(const GameObject* start) const {
    for (const GameObject* g = start; g; g = g->ParentObject())
      if (Rigidbody* r = g->GetComponent<Rigidbody>())
        if (r->world_ == self && r->state_) return r;
    return nullptr;
  }

  void AddWheel(WheelCollider* w) {
    w->world_ = self;
    w->state_ = std::make_unique<WheelState>();
    wheels.push_back(w);
    wheels_dirty = true;
  }

  void RemoveWheel(WheelCollider* w) {
    wheels.erase(std::remove(wheels.begin(), wheels.end(), w), wheels.end());
    if (Rigidbody* b = w->state_->owner)
      if (b->state_) b->state_->body->activate(true);  // it may have rested on this wheel
    w->state_.reset();
    w->world_ = nullptr;
    wheels_dirty = true;
  }

  void RegroupWheels() {
    wheels_dirty = false;
    for (Rigidbody* b : bodies) b->state_->wheels.clear();
    for (WheelCollider* w : wheels) {
      Rigidbody* owner = FindBodyAbove(w->game_object());
      if (owner != w->state_->owner) {
        w->state_->anchored = false;
        w->state_->owner = owner;
      }
      if (owner) owner->state_->wheels.push_back(w);
    }
  }

  void StepWheels() {
    if (wheels_dirty) RegroupWheels();
    WheelContext ctx;
    ctx.world = world.get();
    ctx.layers = &layers;
    ctx.excluded = &vehicle;
    ctx.step = kStep;
    for (Rigidbody* b : bodies) {
      BodyState& st = *b->state_;
      if (st.wheels.empty()) continue;
      // A wheel never stands on its own vehicle: the body and what is hinged to it.
      vehicle.clear();
      vehicle.push_back(b);
      for (HingeJoint* h : hinges) {
        const HingeState& hs = *h->state_;
        if (!hs.constraint) continue;
        if (hs.own == b && hs.other) vehicle.push_back(hs.other);
        else if (hs.other == b) vehicle.push_back(hs.own);
      }
      WheelStage::Run(ctx, *st.body, st.kinematic, st.wheels);
    }
  }

  // ---- hinges ----

  void AddHinge(HingeJoint* h) {
    h->world_ = self;
    h->state_ = std::make_unique<HingeState>();
    hinges.push_back(h);
  }

  void RemoveHinge(HingeJoint* h) {
    DropConstraint(h);
    hinges.erase(std::remove(hinges.begin(), hinges.end(), h), hinges.end());
    h->state_.reset();
    h->world_ = nullptr;
  }

  void DropConstraint(HingeJoint* h) {
    HingeState& hs = *h->state_;
    if (!hs.constraint) return;
    world->removeConstraint(hs.constraint.get());
    hs.constraint.reset();
    for (Rigidbody* b : {hs.own, hs.other})
      if (b && b->state_) b->state_->body->activate(true);
    hs.applied = false;
  }

  bool Simulated(const Rigidbody* b) const { return b && b->world_ == self && b->state_; }

  void Refuse(HingeJoint* h, const std::string& why) {
    HingeState& hs = *h->state_;
    DropConstraint(h);
    if (!hs.reported) Log::Error("HingeJoint on '" + h->game_object()->Path() + "': " + why);
    hs.reported = true;
  }

  static btTransform FrameB(const HingeJoint* h, const Rigidbody* own) {
    const Vector3 axis = h->axis.Normalized();
    const Quaternion basis = Quaternion::FromToRotation(Vector3::Right(), axis);
    return MakeTransform(Vector3::Scale(h->anchor, own->transform()->lossy_scale()) - own->state_->com, basis);
  }

  btVector3 ConnectedOrigin(const HingeJoint* h, const Rigidbody* other) const {
    if (!other) return ToBt(h->connected_anchor);
    return ToBt(Vector3::Scale(h->connected_anchor, other->transform()->lossy_scale()) - other->state_->com);
  }

  void SyncHinges() {
    for (HingeJoint* h : hinges) {
      HingeState& hs = *h->state_;
      Rigidbody* own = h->game_object()->GetComponent<Rigidbody>();
      if (!Simulated(own)) {
        Refuse(h, "it needs an enabled Rigidbody on its own object");
        continue;
      }
      Rigidbody* other = h->connected_body.Get();
      if (other == own) {
        Refuse(h, "connected_body is its own body");
        continue;
      }
      if (other && !Simulated(other)) {
        DropConstraint(h);  // waits for the connected body to be enabled
        continue;
      }
      if (h->axis.Normalized() == Vector3{}) {
        Refuse(h, "axis (" + std::to_string(h->axis.x) + ", " + std::to_string(h->axis.y) + ", " +
                      std::to_string(h->axis.z) + ") has no direction");
        continue;
      }
      hs.reported = false;
      const Vector3 com_other = other ? other->state_->com : Vector3{};
      if (hs.constraint && (hs.own != own || hs.other != other || hs.enable_collision != h->enable_collision ||
                            !(hs.anchor == h->anchor) || !(hs.axis == h->axis) || !(hs.com_own == own->state_->com) ||
                            !(hs.com_other == com_other)))
        DropConstraint(h);
      if (!hs.constraint) BuildConstraint(h, own, other);
      ApplyHinge(h);
    }
  }

  void BuildConstraint(HingeJoint* h, Rigidbody* own, Rigidbody* other) {
    HingeState& hs = *h->state_;
    if (!hs.have_rest || hs.own != own || hs.other != other) {
      // The pose the joint is made in is its zero angle.
      const Quaternion q_own = own->transform()->rotation();
      const Quaternion q_other = other ? other->transform()->rotation() : Quaternion::Identity();
      hs.rest = ToBt(Quaternion::Inverse(q_other) * q_own);
      hs.have_rest = true;
      if (h->auto_configure_connected_anchor) {
        const Vector3 world_anchor = own->transform()->TransformPoint(h->anchor);
        h->connected_anchor = other ? other->transform()->InverseTransformPoint(world_anchor) : world_anchor;
      }
    }
    hs.own = own;
    hs.other = other;
    hs.enable_collision = h->enable_collision;
    hs.anchor = h->anchor;
    hs.axis = h->axis;
    hs.com_own = own->state_->com;
    hs.com_other = other ? other->state_->com : Vector3{};
    hs.connected_anchor = h->connected_anchor;
    const btTransform frame_b = FrameB(h, own);
    const btTransform frame_a(hs.rest * frame_b.getRotation(), ConnectedOrigin(h, other));
    btRigidBody& body_b = *own->state_->body;
    if (other) {
      hs.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*other->state_->body, body_b, frame_a, frame_b, RO_XYZ);
    } else {
      hs.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(body_b, frame_b, RO_XYZ);
      hs.constraint->setFrames(frame_a, frame_b);
    }
    btGeneric6DofSpring2Constraint& c = *hs.constraint;
    for (int i = 0; i < 3; ++i) c.setLimit(i, 0, 0);
    c.setLimit(4, 0, 0);
    c.setLimit(5, 0, 0);
    hs.applied = false;
    world->addConstraint(&c, !h->enable_collision);
    body_b.activate(true);
    if (other) other->state_->body->activate(true);
  }

  void ApplyHinge(HingeJoint* h) {
    HingeState& hs = *h->state_;
    btGeneric6DofSpring2Constraint& c = *hs.constraint;
    if (!(hs.connected_anchor == h->connected_anchor)) {
      hs.connected_anchor = h->connected_anchor;
      c.setFrames(btTransform(c.getFrameOffsetA().getBasis(), ConnectedOrigin(h, hs.other)), c.getFrameOffsetB());
      hs.applied = false;
    }
    // Free spin: the motor lets go once the hinge turns at least as fast as it would drive it.
    bool motor_on = h->use_motor;
    if (motor_on && h->motor.free_spin) {
      const float rate = h->velocity();
      if ((h->motor.target_velocity >= 0 && rate >= h->motor.target_velocity) ||
          (h->motor.target_velocity <= 0 && rate <= h->motor.target_velocity))
        motor_on = false;
    }
    if (hs.applied && hs.use_spring == h->use_spring && hs.use_motor == h->use_motor && hs.use_limits == h->use_limits &&
        hs.motor_on == motor_on && hs.spring == h->spring && hs.motor == h->motor && hs.limits == h->limits)
      return;
    hs.applied = true;
    hs.use_spring = h->use_spring;
    hs.use_motor = h->use_motor;
    hs.use_limits = h->use_limits;
    hs.motor_on = motor_on;
    hs.spring = h->spring;
    hs.motor = h->motor;
    hs.limits = h->limits;
    // Bullet's free-axis angle turns the other way from the engine's rotation sense: negate it.
    if (h->use_limits) c.setLimit(3, -h->limits.max * kDegToRad, -h->limits.min * kDegToRad);
    else c.setLimit(3, 1, -1);  // lower above upper: free
    c.setBounce(3, std::clamp(h->limits.bounciness, 0.0f, 1.0f));
    c.enableSpring(3, h->use_spring);
    c.setStiffness(3, std::max(0.0f, h->spring.spring));
    c.setDamping(3, std::max(0.0f, h->spring.damper));
    c.setEquilibriumPoint(3, -h->spring.target_position * kDegToRad);
    c.enableMotor(3, motor_on);
    c.setTargetVelocity(3, -h->motor.target_velocity * kDegToRad);
    c.setMaxMotorForce(3, std::max(0.0f, h->motor.force));
    hs.own->state_->body->activate(true);
    if (hs.other) hs.other->state_->body->activate(true);
  }

  // ---- queries ----

  bool Accepts(const Collider* c, const QueryFilter& f) const {
    if (!c || !c->state_) return false;
    if (f.triggers == QueryTriggers::Ignore && c->is_trigger) return false;
    if (f.exclude_body && c->state_->owner == f.exclude_body) return false;
    const int layer = c->game_object()->layer();
    if (!((f.layer_mask >> layer) & 1u)) return false;
    if (f.matrix_layer >= 0 && !layers.Collides(f.matrix_layer, layer)) return false;
    return true;
  }

  bool ProxyMayPass(const btBroadphaseProxy* bp, const QueryFilter& f) const {
    const auto* obj = static_cast<const btCollisionObject*>(bp->m_clientObject);
    const auto* proxy = static_cast<const Proxy*>(obj->getUserPointer());
    if (!proxy) return false;
    if (f.exclude_body && proxy->body == f.exclude_body) return false;
    if (proxy->collider) return Accepts(proxy->collider, f);
    return true;  // a body's compound: its children are checked one by one
  }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld(engine, PhysicsLayers::FromData(engine.paths().application_data)) {}

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsLayers layers) : impl_(std::make_unique<PhysicsWorldImpl>()) {
  impl_->layers = std::move(layers);
  impl_->Init(this, engine);
  impl_->hook_id = engine.AddHook(FramePhase::Simulation, [this] { Step(); });
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  if (Engine::Current() == impl_->engine) impl_->engine->RemoveHook(impl_->hook_id);
  impl_->DetachAll();
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

void PhysicsWorld::SetLayers(const PhysicsLayers& layers) {
  impl_->layers = layers;
  // Cached pairs were filtered with the old matrix.
  for (Rigidbody* b : impl_->bodies)
    if (b->state_->in_world) impl_->Readd(b->state_->body.get());
  for (Collider* c : impl_->colliders)
    if (c->state_->object && c->state_->in_world) impl_->Readd(c->state_->object.get());
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (Rigidbody* b : impl_->bodies) {
    BodyState& st = *b->state_;
    st.body->setGravity(b->use_gravity ? ToBt(g) : btVector3(0, 0, 0));
    st.body->activate(true);
  }
}

void PhysicsWorld::Step() { impl_->Step(); }

uint64_t PhysicsWorld::step_count() const { return impl_->steps; }

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorldImpl* impl;
  const QueryFilter* filter;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return impl->ProxyMayPass(proxy, *filter); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ResolveCollider(r.m_collisionObject, child);
    if (!impl->Accepts(c, *filter)) return m_closestHitFraction;
    btVector3 normal = normal_in_world ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = FromBt(normal.normalized());
    hit.distance = float((to - from).length() * r.m_hitFraction);
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    m_collisionObject = r.m_collisionObject;
    if (all) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    if (hits.empty()) hits.push_back(hit);
    else hits[0] = hit;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorldImpl* impl;
  const QueryFilter* filter;
  const btCollisionObject* query;
  std::vector<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return impl->ProxyMayPass(proxy, *filter); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
    Collider* c = LeafCollider(other);
    if (impl->Accepts(c, *filter) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};
}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                                 const QueryFilter& filter) {
  const Vector3 dir = direction.Normalized();
  if (dir == Vector3{} || !(max_distance > 0)) return {};
  impl_->SyncTopology();
  RayCallback cb;
  cb.impl = impl_.get();
  cb.filter = &filter;
  cb.all = true;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * std::min(max_distance, 1e6f));
  impl_->world->rayTest(cb.from, cb.to, cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(cb.hits);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float max_distance,
                           const QueryFilter& filter) {
  const Vector3 dir = direction.Normalized();
  if (dir == Vector3{} || !(max_distance > 0)) return false;
  impl_->SyncTopology();
  RayCallback cb;
  cb.impl = impl_.get();
  cb.filter = &filter;
  cb.all = false;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * std::min(max_distance, 1e6f));
  impl_->world->rayTest(cb.from, cb.to, cb);
  if (cb.hits.empty()) return false;
  if (hit) *hit = cb.hits[0];
  return true;
}

namespace {
std::vector<Collider*> Overlap(PhysicsWorldImpl& impl, btCollisionShape& shape, const btTransform& pose,
                               const QueryFilter& filter) {
  impl.SyncTopology();
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(pose);
  OverlapCallback cb;
  cb.impl = &impl;
  cb.filter = &filter;
  cb.query = &query;
  impl.world->contactTest(&query, cb);
  return std::move(cb.found);
}
}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter) {
  btSphereShape shape(std::max(radius, 0.0f));
  return Overlap(*impl_, shape, MakeTransform(center, Quaternion::Identity()), filter);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& half_extents,
                                                const Quaternion& rotation, const QueryFilter& filter) {
  btBoxShape shape(btVector3(std::fabs(half_extents.x), std::fabs(half_extents.y), std::fabs(half_extents.z)));
  shape.setMargin(0);
  return Overlap(*impl_, shape, MakeTransform(center, rotation), filter);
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

// ---- component glue ----

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->impl_->RemoveCollider(this);
}

Collider::~Collider() {
  if (world_) world_->impl_->RemoveCollider(this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->impl_->RemoveBody(this);
}

Rigidbody::~Rigidbody() {
  if (world_) world_->impl_->RemoveBody(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  is_kinematic = kinematic;
  if (state_) world_->impl_->ApplyFields(this);
}

void Rigidbody::SetMass(float kilograms) {
  mass = kilograms;
  if (state_) world_->impl_->ApplyFields(this);
}

void WheelCollider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddWheel(this);
}

void WheelCollider::OnDisable() {
  if (world_) world_->impl_->RemoveWheel(this);
}

WheelCollider::~WheelCollider() {
  if (world_) world_->impl_->RemoveWheel(this);
}

HingeJoint::HingeJoint() = default;

void HingeJoint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl_->AddHinge(this);
}

void HingeJoint::OnDisable() {
  if (world_) world_->impl_->RemoveHinge(this);
}

HingeJoint::~HingeJoint() {
  if (world_) world_->impl_->RemoveHinge(this);
}

float HingeJoint::angle() const {
  if (!state_ || !state_->constraint) return 0;
  btGeneric6DofSpring2Constraint& c = *state_->constraint;
  c.calculateTransforms();
  return -float(c.getAngle(0)) / kDegToRad;
}

float HingeJoint::velocity() const {
  if (!state_ || !state_->constraint) return 0;
  const btGeneric6DofSpring2Constraint& c = *state_->constraint;
  const btVector3 axis_world = c.getRigidBodyB().getWorldTransform().getBasis() * c.getFrameOffsetB().getBasis().getColumn(0);
  const btVector3 rel = c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity();
  return float(rel.dot(axis_world)) / kDegToRad;
}

ParentFieldsReflected HingeJoint::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, connected_body);
  DOCKRUN_FIELD(v, anchor);
  DOCKRUN_FIELD(v, axis);
  DOCKRUN_FIELD(v, auto_configure_connected_anchor);
  DOCKRUN_FIELD(v, connected_anchor);
  DOCKRUN_FIELD(v, enable_collision);
  DOCKRUN_FIELD(v, use_spring);
  DOCKRUN_FIELD(v, spring);
  DOCKRUN_FIELD(v, use_motor);
  DOCKRUN_FIELD(v, motor);
  DOCKRUN_FIELD(v, use_limits);
  DOCKRUN_FIELD(v, limits);
  return parents;
}

}  // namespace engine
