#pragma once
// Private to engine/physics: hinge joints as Bullet constraints.
#include <string>
#include <vector>

#include "engine/physics/BulletAdapter.h"

namespace engine {

class HingeJoint;
class Rigidbody;
struct PhysicsWorldImpl;

// Axes of btGeneric6DofSpring2Constraint: setLimit and the spring and motor calls number the three
// linear axes 0..2 and the three angular ones 3..5; getAngle numbers the angular ones 0..2. The joint
// frame's X is the free axis: with rotation order XYZ Bullet holds only the middle angle (Y) within
// ±90°, so X spans the full ±180° and a hinge may swing all the way round. FrameB's basis turns the
// frame's X onto the hinge's axis.
inline constexpr RotateOrder kHingeRotationOrder = RO_XYZ;
inline constexpr int kHingeFreeAngle = 0;                     // getAngle index, and the frame's basis column
inline constexpr int kHingeFreeAxis = 3 + kHingeFreeAngle;    // setLimit, spring and motor index
inline constexpr int kHingeLockedAxes[] = {0, 1, 2, 4, 5};    // the three moves and the two other turns

/// The world's hinge joints: builds each one's Bullet constraint when both bodies are simulated,
/// remakes it when anchors, axis, bodies or centres of mass change, and carries limits, spring and
/// motor settings into Bullet before each step.
class HingeConstraints {
 public:
  /// True when no hinge is registered.
  bool empty() const { return hinges_.empty(); }
  explicit HingeConstraints(PhysicsWorldImpl& world) : world_(world) {}

  /// Registers an enabled hinge; its constraint is made at the next step.
  void Add(HingeJoint* h);
  /// Unregisters a hinge and drops its constraint.
  void Remove(HingeJoint* h);
  /// Drops the constraints that hold b (it leaves the world); they come back when both bodies are here.
  void DropConstraintsOf(const Rigidbody* b);
  /// Appends the bodies joined to b by a live constraint, in registration order.
  void AppendBodiesHingedTo(const Rigidbody* b, std::vector<const Rigidbody*>* out) const;
  /// Brings every constraint in line with its joint's fields before a step.
  void Sync();
  /// Detaches every hinge from the world (it is going away).
  void DetachAll();

 private:
  static btTransform FrameB(const HingeJoint* h, const Rigidbody* own);
  static btVector3 ConnectedOrigin(const HingeJoint* h, const Rigidbody* other);
  void Drop(HingeJoint* h);
  void Refuse(HingeJoint* h, const std::string& why);
  bool Simulated(const Rigidbody* b) const;
  void Build(HingeJoint* h, Rigidbody* own, Rigidbody* other);
  void Apply(HingeJoint* h);

  PhysicsWorldImpl& world_;
  std::vector<HingeJoint*> hinges_;  // registration order
};

}  // namespace engine
