#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

/// Transforms whose world pose (or their object's layer) may have changed since they were last
/// taken from the list, each listed once: lets a system that mirrors many poses look at the changed
/// ones only. A transform has at most one list; a write to it or an ancestor, a reparenting or a
/// new layer lists it.
class TransformChangeList {
 public:
  TransformChangeList() = default;
  TransformChangeList(const TransformChangeList&) = delete;
  TransformChangeList& operator=(const TransformChangeList&) = delete;
  /// Clears the listed transforms' marks; the owner unwatches every transform before this.
  ~TransformChangeList();
  /// Lists t from now on (and now, as its pose has not been seen through this list); false when t
  /// already belongs to another list.
  bool Watch(Transform* t);
  /// Stops listing t and drops it from the list; nothing when t is not watched by this list.
  void Unwatch(Transform* t);
  /// Moves the listed transforms into out (emptied first), empties the list and brings their
  /// world poses up to date.
  void Take(std::vector<Transform*>* out);

 private:
  friend class Transform;
  std::vector<Transform*> listed_;
};

/// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
/// Positions in metres; Euler angles in degrees (Z, then X, then Y), read back in [0, 360).
class Transform final : public Component {
 public:
  ~Transform() override;
  std::string_view TypeName() const override { return "Transform"; }

  const Vector3& local_position() const { return local_position_; }
  const Quaternion& local_rotation() const { return local_rotation_; }
  const Vector3& local_scale() const { return local_scale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  /// Local rotation as Euler angles in degrees.
  Vector3 local_euler_angles() const { return local_rotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  // Inline: a clean transform, the usual case, answers without a call.
  /// World position in metres.
  Vector3 position() const {
    if (dirty_) UpdateWorld();
    return world_position_;
  }
  /// World rotation.
  Quaternion rotation() const {
    if (dirty_) UpdateWorld();
    return world_rotation_;
  }
  /// World scale ignoring skew (the product of local scales).
  Vector3 lossy_scale() const {
    if (dirty_) UpdateWorld();
    return world_scale_;
  }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  /// World rotation as Euler angles in degrees; yaw is .y.
  Vector3 euler_angles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }

  /// World +Z, +X and +Y of this object.
  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  /// Turns the object so +Z points at a world point, +Y towards world_up.
  void LookAt(const Vector3& world_point, const Vector3& world_up = Vector3::Up());
  /// Moves by a vector, in world space or in this object's own axes.
  void Translate(const Vector3& delta, bool in_world_space = false);
  /// Rotates by Euler angles in degrees, about own axes or world axes.
  void Rotate(const Vector3& euler_deg, bool in_world_space = false);
  /// Rotates about a world axis through a world point.
  void RotateAround(const Vector3& point, const Vector3& axis, float angle_deg);

  /// Local point to world point.
  Vector3 TransformPoint(const Vector3& p) const;
  /// World point to local point.
  Vector3 InverseTransformPoint(const Vector3& p) const;
  /// Local direction to world direction (rotation only).
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  /// World direction to local direction (rotation only).
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  /// Local vector to world vector (rotation and scale).
  Vector3 TransformVector(const Vector3& v) const;
  /// Local-to-world matrix.
  Matrix4x4 local_to_world_matrix() const;

  /// Parent transform, or null for a root.
  Transform* parent() const { return parent_; }
  /// Re-parents; with world_position_stays the world pose is kept, else the local values are.
  /// A null parent makes the object a root of its scene. Throws std::invalid_argument on a cycle.
  void SetParent(Transform* parent, bool world_position_stays = true);
  int child_count() const { return static_cast<int>(children_.size()); }
  /// The child at index, or null outside the range.
  Transform* GetChild(int index) const;
  /// Descendant by a slash-separated path of names ("a/b/c"); first match at each level; null if absent.
  Transform* Find(std::string_view path) const;
  /// The first descendant of that name, searched depth first in child order; null if absent.
  Transform* FindDescendant(std::string_view name) const;
  /// Index among the parent's children (or among the scene's roots).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// The topmost ancestor (itself for a root).
  Transform* root() const;
  /// True if this is t or a descendant of t.
  bool IsChildOf(const Transform* t) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Changes whenever this transform's world pose may have changed (its own or an ancestor's write);
  /// equal values mean the world pose is the same, so a caller can skip re-reading it.
  uint64_t world_version() const {
    UpdateWorld();
    return world_version_;
  }

 private:
  friend class GameObject;
  friend class World;
  friend class TransformChangeList;
  void MarkDirty();
  void ListChange();  // puts this on its change list, if it has one and is not on it
  void UpdateWorld() const;
  void DetachFromParent();

  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable bool dirty_ = true;
  mutable Vector3 world_position_;
  mutable Quaternion world_rotation_;
  mutable Vector3 world_scale_ = Vector3::One();
  mutable uint64_t world_version_ = 0;
  TransformChangeList* change_list_ = nullptr;  // told of pose changes, or null
  bool listed_ = false;                         // in change_list_'s list now
};

}  // namespace engine
