#pragma once
// Private to engine/physics: touch and trigger events after each step.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class Component;
struct PhysicsWorldImpl;

/// Where a touching pair is in its touch.
enum class ContactPhase { Enter, Stay, Exit };

/// Finds the pairs of colliders that touch after a step and sends enter, stay and exit events for
/// contacts and triggers to their receivers.
class ContactEvents {
 public:
  /// True when no pair touches (no exit is owed).
  bool empty() const { return pairs_.empty(); }
  explicit ContactEvents(PhysicsWorldImpl& world) : world_(world) {}

  /// Gathers this step's pairs and sends their events, then the exits of pairs no longer touching.
  void Dispatch();

 private:
  using PairKey = std::pair<uint64_t, uint64_t>;
  // One touching pair of colliders; a is the collider on Bullet's body 0 of the first point found.
  struct Pair {
    Handle<Collider> a, b;
    bool trigger = false;
    PairKey key;
    std::vector<ContactPoint> points_a;  // as seen from a
    Vector3 impulse_a;
  };

  std::vector<Pair> Gather() const;
  bool Registered(Collider* c) const;
  void Send(const Handle<Collider>& self_c, const Handle<Collider>& other_c, const char* what,
            const std::function<void(CollisionReceiver*)>& call);
  void SendPair(Pair& p, ContactPhase phase);

  PhysicsWorldImpl& world_;
  std::vector<Pair> pairs_;                       // touching after the last step, in discovery order
  std::vector<PairKey> previous_keys_, current_keys_;  // reused each step
};

}  // namespace engine
