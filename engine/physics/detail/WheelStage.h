#pragma once
// Private to engine/physics: the wheels' part of a step.
#include <vector>

#include "engine/physics/BulletAdapter.h"

namespace engine {

class Rigidbody;
class WheelCollider;
struct PhysicsWorldImpl;

/// Runs every body's wheel colliders before Bullet's step: for each body a cast (one ray per wheel,
/// suspension, spin), a solve (tyre impulses against the body's predicted velocity) and a finish
/// (impulses to the body, slips and roll for the next step).
class WheelStage {
 public:
  /// True when no wheel is registered.
  bool empty() const { return wheels_.empty(); }
  explicit WheelStage(PhysicsWorldImpl& world) : world_(world) {}

  /// Registers an enabled wheel; it finds its body before the next step.
  void Add(WheelCollider* w);
  /// Unregisters a wheel and wakes the body it belonged to.
  void Remove(WheelCollider* w);
  /// A body came or went: wheels find their bodies again before the next step.
  void BodiesChanged() { regroup_ = true; }
  /// Runs the wheels of every body, bodies and each body's wheels in registration order.
  void Step();
  /// Detaches every wheel from the world (it is going away).
  void DetachAll();

 private:
  // One grounded wheel during the tyre solve. The touch sets every field without a default: the
  // constructor leaves them be, so that adding a contact does not clear it first.
  struct Contact {
    Contact() {}
    WheelState* st;
    btVector3 point, arm, up, normal, fwd, side;
    float radius, inertia, load_impulse;
    float brake_limit;  // newton metre seconds
    float omega;        // the spin during the solve, radians per second
    float limit_fwd, limit_side;  // friction budget, newton seconds
    float k_fwd, k_side;          // inverse effective masses
    float bias_fwd = 0, bias_side = 0;
    float p_fwd = 0, p_side = 0, p_brake = 0;  // accumulated impulses
    btRigidBody* ground = nullptr;             // a dynamic body under the wheel
    bool hold = false;                         // static-friction regime
  };
  // The body's velocity predicted to the end of the step, changed by the wheels' impulses.
  struct Motion {
    btVector3 com;
    btScalar inv_mass;
    const btMatrix3x3* inv_inertia;
    btVector3 v, w;
  };
  // The velocities the solve changes, kept apart from the rest of the motion.
  struct Velocity {
    btVector3 v, w;
  };
  // One body's wheels in a step, from the cast to the finish.
  struct BodyRun {
    const Rigidbody* owner = nullptr;
    btRigidBody* body = nullptr;
    const std::vector<WheelCollider*>* wheels = nullptr;
    Motion m;
    std::vector<Contact> contacts;   // reused: the grounded wheels
    bool on_dynamic_ground = false;  // a wheel stands on a dynamic body
  };
  struct Ground;

  void Regroup();
  bool Cast(BodyRun& run);
  void CastWheel(WheelCollider* w, BodyRun& run, bool sleeping);
  Ground CastRay(const WheelCollider* w) const;
  void Touch(WheelCollider* w, const Ground& g, BodyRun& run);
  void SolveAndFinish(BodyRun& a, BodyRun* b);
  void Solve(BodyRun& a, BodyRun* b);
  static void SolveContact(Contact& c, Velocity& m, btScalar inv_mass, const btMatrix3x3& inv_inertia);
  void Finish(BodyRun& run);
  void FinishContact(Contact& c, btRigidBody& body, const Motion& m) const;

  PhysicsWorldImpl& world_;
  std::vector<WheelCollider*> wheels_;    // registration order
  bool regroup_ = false;                  // a wheel or a body came or went: regroup wheels by body
  std::vector<const Rigidbody*> vehicle_;  // reused: a body and the bodies hinged to it
  BodyRun runs_[2];                        // reused: a body and the one whose solve waits for it
};

}  // namespace engine
