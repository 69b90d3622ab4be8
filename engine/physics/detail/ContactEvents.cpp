/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks. Dispatch gathers the
 * collider pairs touching after a step, compares their keys with the pairs kept from the previous
 * step, and passes each pair to SendPair, which builds what both sides see and hands it to Send.
 * Receivers may destroy or disable objects while events are going out, so pairs hold handles and
 * liveness is tested again before each call.
 */
#include "engine/physics/detail/ContactEvents.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Points farther apart than this are kept by Bullet for warm starting but are not a touch yet.
constexpr float kContactOffset = 0.01f;

// Slot in the upper 32 bits, generation in the lower: slot 3, generation 7 gives
// 0x0000000300000007. An object that reuses a slot under another generation therefore counts as a
// different one.
uint64_t Key(const Object* o) { return (uint64_t(o->id().slot) << 32) | o->id().generation; }

bool Live(GameObject* g) { return g && g->active_in_hierarchy() && !g->destroying(); }

Rigidbody* OwnerOf(const Collider* c) { return c->attached_rigidbody(); }

bool IsDynamic(const Collider* c) {
  const Rigidbody* b = OwnerOf(c);
  return b && !b->is_kinematic;
}

bool IsReceiver(const std::unique_ptr<Component>& comp) { return dynamic_cast<CollisionReceiver*>(comp.get()); }

// Receivers of one side: the collider's object, then its body's object when different.
std::vector<Handle<Component>> Receivers(Collider* c) {
  // Handles, not raw pointers, because Send walks this list while receivers run and one of them
  // may destroy a later entry.
  std::vector<Handle<Component>> out;
  GameObject* objects[2] = {c->game_object(), nullptr};
  // The second entry stays null when the collider sits on the body's own object; otherwise its
  // receivers would be called twice.
  if (Rigidbody* b = OwnerOf(c))
    if (b->game_object() != c->game_object()) objects[1] = b->game_object();
  for (GameObject* g : objects) {
    if (!g) continue;
    for (const auto& comp : g->components())
      if (IsReceiver(comp)) out.emplace_back(comp.get());
  }
  return out;
}

// Same search as Receivers but without building a list, so SendPair can leave early. A null
// collider, as from a dead handle, counts as having none.
bool HasReceivers(Collider* c) {
  if (!c) return false;
  for (const auto& comp : c->game_object()->components())
    if (IsReceiver(comp)) return true;
  const Rigidbody* b = OwnerOf(c);
  if (b && b->game_object() != c->game_object())
    for (const auto& comp : b->game_object()->components())
      if (IsReceiver(comp)) return true;
  return false;
}

Collision MakeCollision(Collider* other, const Vector3& self_velocity, const Vector3& other_velocity) {
  Collision col;
  col.collider = other;
  col.rigidbody = OwnerOf(other);
  col.game_object = col.rigidbody ? col.rigidbody->game_object() : other->game_object();
  // The other side's velocity as seen from self: self moving at (2, 0, 0) towards a resting
  // collider gets (-2, 0, 0). The caller fills in contacts and impulse.
  col.relative_velocity = other_velocity - self_velocity;
  return col;
}

}  // namespace

// Merges the points of all manifolds into one Pair per key. The first point found decides which
// collider is a, and later points are turned round to match it.
std::vector<ContactEvents::Pair> ContactEvents::Gather() const {
  std::vector<Pair> out;
  btCollisionDispatcher& dispatcher = *world_.dispatcher;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A gap of 0.005 counts as touching and 0.02 does not; penetration has a negative distance
      // and passes.
      if (pt.getDistance() > kContactOffset) continue;
      Collider* ca = ResolveCollider(m->getBody0(), pt.m_index0);
      Collider* cb = ResolveCollider(m->getBody1(), pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      const bool trigger = ca->is_trigger || cb->is_trigger;
      // Solid contacts need at least one dynamic body, while a trigger pair is kept whatever its
      // bodies are.
      if (!trigger && !IsDynamic(ca) && !IsDynamic(cb)) continue;
      // Sorting the two keys gives the same PairKey whichever body Bullet lists first. The type
      // must stay spelled out: minmax returns references to temporaries, which auto would leave
      // dangling.
      const PairKey key = std::minmax(Key(ca), Key(cb));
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
      // Negated when this manifold lists the pair the other way round, so that the stored normal
      // points towards a for each point.
      cp.normal = FromBt(flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      cp.separation = float(pt.getDistance());
      cp.this_collider = p.a.Get();
      cp.other_collider = p.b.Get();
      p.points_a.push_back(cp);
      // With normals towards a, the sum is the push along the normals that a received; b's share
      // is its negative.
      p.impulse_a += cp.normal * float(pt.getAppliedImpulse());
    }
  }
  return out;
}

bool ContactEvents::Registered(Collider* c) const { return c && c->world_ == world_.self && Live(c->game_object()); }

// Calls each receiver of side `self_c` while both colliders and the receiver's object still live.
void ContactEvents::Send(const Handle<Collider>& self_c, const Handle<Collider>& other_c, const char* what,
                         const std::function<void(CollisionReceiver*)>& call) {
  if (!Registered(self_c.Get()) || !Registered(other_c.Get())) return;
  for (const Handle<Component>& h : Receivers(self_c.Get())) {
    // The previous receiver may have destroyed or disabled either collider, which ends the event
    // for the rest of this side.
    if (!Registered(self_c.Get()) || !Registered(other_c.Get())) return;
    Component* comp = h.Get();
    // A receiver lost or disabled since the list was made is passed over, and the others still get
    // the call.
    if (!comp || !comp->is_active_and_enabled() || comp->game_object()->destroying()) continue;
    GuardCall(comp, what, [&] { call(dynamic_cast<CollisionReceiver*>(comp)); });
  }
}

void ContactEvents::SendPair(Pair& p, ContactPhase phase) {
  static const char* kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  static const char* kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  // Indexes the name tables, so their order must follow ContactPhase: Enter 0, Stay 1, Exit 2.
  const int index = int(phase);
  if (!HasReceivers(p.a.Get()) && !HasReceivers(p.b.Get())) return;  // most pairs: nobody listens
  if (p.trigger) {
    for (int side = 0; side < 2; ++side) {
      const Handle<Collider>& me = side == 0 ? p.a : p.b;
      const Handle<Collider>& other = side == 0 ? p.b : p.a;
      Send(me, other, kTrigger[index], [&](CollisionReceiver* r) {
        Collider* o = other.Get();
        switch (phase) {
          case ContactPhase::Enter: r->OnTriggerEnter(o); break;
          case ContactPhase::Stay: r->OnTriggerStay(o); break;
          case ContactPhase::Exit: r->OnTriggerExit(o); break;
        }
      });
    }
    return;
  }
  // The code below dereferences both colliders. A pair that has lost one sends nothing, not even
  // an exit to the survivor.
  if (!Registered(p.a.Get()) || !Registered(p.b.Get())) return;
  // Read once, and both Collision values are built before any receiver runs, so changes made by
  // a's receivers cannot alter the velocities, points or impulse that b is told.
  const Vector3 va = world_.bodies.PreVelocity(p.a.Get()), vb = world_.bodies.PreVelocity(p.b.Get());
  Collision for_a = MakeCollision(p.b.Get(), va, vb);
  for_a.contacts = p.points_a;
  for_a.impulse = p.impulse_a;
  Collision for_b = MakeCollision(p.a.Get(), vb, va);
  for_b.impulse = -p.impulse_a;
  // Copies each point by value, since swapping the colliders and negating the normal in place
  // would spoil a's view.
  for (ContactPoint cp : p.points_a) {
    std::swap(cp.this_collider, cp.other_collider);
    cp.normal = -cp.normal;
    for_b.contacts.push_back(cp);
  }
  for (int side = 0; side < 2; ++side) {
    const Handle<Collider>& me = side == 0 ? p.a : p.b;
    const Handle<Collider>& other = side == 0 ? p.b : p.a;
    const Collision& col = side == 0 ? for_a : for_b;
    Send(me, other, kCollision[index], [&](CollisionReceiver* r) {
      switch (phase) {
        case ContactPhase::Enter: r->OnCollisionEnter(col); break;
        case ContactPhase::Stay: r->OnCollisionStay(col); break;
        case ContactPhase::Exit: r->OnCollisionExit(col); break;
      }
    });
  }
}

void ContactEvents::Dispatch() {
  std::vector<Pair> current = Gather();
  std::vector<Pair> previous = std::move(pairs_);
  // Sorted copies of the keys allow binary search while the pairs themselves stay in discovery
  // order, which is the order events are sent in.
  auto sorted_keys = [](const std::vector<Pair>& v, std::vector<PairKey>* keys) {
    keys->clear();
    for (const Pair& p : v) keys->push_back(p.key);
    std::sort(keys->begin(), keys->end());
  };
  sorted_keys(previous, &previous_keys_);
  sorted_keys(current, &current_keys_);
  for (Pair& p : current) {
    // With previous pairs {P, Q} and current pairs {Q, R}, Q gets a stay, R an enter, and P an
    // exit in the loop below.
    const bool was_touching = std::binary_search(previous_keys_.begin(), previous_keys_.end(), p.key);
    SendPair(p, was_touching ? ContactPhase::Stay : ContactPhase::Enter);
  }
  for (Pair& p : previous) {
    if (std::binary_search(current_keys_.begin(), current_keys_.end(), p.key)) continue;
    // The stored points and impulse belong to an earlier step, so an exit carries no contacts and
    // a zero impulse.
    p.points_a.clear();
    p.impulse_a = {};
    SendPair(p, ContactPhase::Exit);
  }
  pairs_ = std::move(current);
}

}  // namespace engine
