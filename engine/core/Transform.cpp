/*
 * Keeps each object's pose as local values and derives the world pose on demand. A write stores a
 * local value and marks the transform and its descendants dirty; the next world read goes up
 * through the dirty ancestors, recomputes and caches. World-space setters convert into the
 * parent's space and end in the local setters, while reparenting writes the local fields itself
 * and marks dirty at the end. A watched transform also puts itself on its change list when it
 * turns dirty, and Take hands those over in a batch.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Transform::~Transform() {
  // The list holds raw pointers, so a dying transform must leave it or Take would touch freed
  // memory.
  if (change_list_) change_list_->Unwatch(this);
}

// The flag keeps the list free of duplicates without searching it.
void Transform::ListChange() {
  if (change_list_ && !listed_) {
    listed_ = true;
    change_list_->listed_.push_back(this);
  }
}

// The early return relies on a clean transform having only clean ancestors. UpdateWorld ensures
// that by updating the parent first, so code that clears dirty_ must keep that order.
void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's descendants are dirty already
  dirty_ = true;
  // Only a clean transform can be news: Take leaves every taken one clean, and a watched transform
  // is listed when it is watched.
  ListChange();
  for (Transform* c : children_) c->MarkDirty();
}

namespace {
uint64_t g_world_version = 0;  // one counter for all: a version is never reused by another pose
}

TransformChangeList::~TransformChangeList() {
  for (Transform* t : listed_) t->listed_ = false;
}

// Watching again through the same list succeeds without listing t a second time.
bool TransformChangeList::Watch(Transform* t) {
  if (t->change_list_ == this) return true;
  if (t->change_list_) return false;
  t->change_list_ = this;
  if (!t->listed_) {
    t->listed_ = true;
    listed_.push_back(t);
  }
  return true;
}

void TransformChangeList::Unwatch(Transform* t) {
  if (t->change_list_ != this) return;
  t->change_list_ = nullptr;
  if (t->listed_) {
    t->listed_ = false;
    listed_.erase(std::remove(listed_.begin(), listed_.end(), t), listed_.end());
  }
}

void TransformChangeList::Take(std::vector<Transform*>* out) {
  out->clear();
  // The swap leaves listed_ empty and gives it the caller's old buffer to refill. The pointers
  // handed out are not owned, and Unwatch does not remove them from out.
  out->swap(listed_);
  // Read now, so that the next write to any of them (or an ancestor) reaches it through MarkDirty.
  for (Transform* t : *out) {
    t->listed_ = false;
    t->UpdateWorld();
  }
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Only a recomputation takes a new version, so repeated reads of a clean transform return the
  // same number.
  world_version_ = ++g_world_version;
  if (parent_) {
    parent_->UpdateWorld();
    world_rotation_ = (parent_->world_rotation_ * local_rotation_).Normalized();
    world_scale_ = Vector3::Scale(parent_->world_scale_, local_scale_);
    // The parent's scale applies before its rotation. With an unrotated parent at x = 10 and scale
    // 2, local x = 1 gives 10 + 2 * 1 = 12.
    world_position_ = parent_->world_position_ + parent_->world_rotation_ * Vector3::Scale(parent_->world_scale_, local_position_);
  } else {
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
    world_position_ = local_position_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  local_position_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  local_rotation_ = r.Normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  local_scale_ = s;
  MarkDirty();
}

namespace {
// A zero divisor gives 0 on that axis instead of infinity or NaN: (6, 4, 5) by (2, 0, 5) is (3, 0,
// 1).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
  return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}
}  // namespace

// Undoes the parent's pose: world x = 12 under an unrotated parent at 10 with scale 2 is stored as
// (12 - 10) / 2 = 1.
void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& r) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

void Transform::LookAt(const Vector3& world_point, const Vector3& world_up) {
  const Vector3 dir = world_point - position();
  // The limit is on the squared length, so a target nearer than about 1e-6 metres leaves the
  // rotation as it is, there being no usable direction.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, world_up));
}

void Transform::Translate(const Vector3& delta, bool in_world_space) {
  // An own-axes delta is rotated but not scaled, so its length counts in world units even on a
  // scaled object.
  SetPosition(position() + (in_world_space ? delta : TransformDirection(delta)));
}

// Multiplying q on the left turns about world axes, on the right about the object's own axes.
void Transform::Rotate(const Vector3& euler_deg, bool in_world_space) {
  const Quaternion q = Quaternion::Euler(euler_deg);
  if (in_world_space)
    SetRotation(q * rotation());
  else
    SetLocalRotation(local_rotation_ * q);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle_deg) {
  const Quaternion q = Quaternion::AngleAxis(angle_deg, axis);
  // Swings the offset from the pivot: half a turn about Y around the origin takes (1, 0, 0) to
  // (-1, 0, 0). The rotation set next turns the object by the same amount.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  UpdateWorld();
  return world_position_ + world_rotation_ * Vector3::Scale(world_scale_, p);
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  UpdateWorld();
  // Reverses TransformPoint step by step: offset, rotation, then scale. An axis with zero world
  // scale comes back as 0.
  return SafeDivide(Quaternion::Inverse(world_rotation_) * (p - world_position_), world_scale_);
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  UpdateWorld();
  return world_rotation_ * Vector3::Scale(world_scale_, v);
}
Matrix4x4 Transform::local_to_world_matrix() const {
  UpdateWorld();
  return Matrix4x4::TRS(world_position_, world_rotation_, world_scale_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::FindDescendant(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->game_object()->name == name) return c;
    if (Transform* below = c->FindDescendant(name)) return below;
  }
  return nullptr;
}

// Empty parts are skipped, so "a//b" equals "a/b", and an empty path or "/" gives null. There is
// no backtracking: if two children are called "a" and only the second has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->game_object()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// Starts at this transform, so it is true for itself; SetParent relies on that to refuse an object
// as its own parent.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* at = this; at; at = at->parent_)
    if (at == t) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  Scene* scene = game_object()->scene();
  if (!scene) return 0;
  auto it = std::find(scene->roots_.begin(), scene->roots_.end(), game_object());
  return static_cast<int>(it - scene->roots_.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // The index counts positions after removal: moving a to 2 in [a, b, c] leaves [b, c], then
    // gives [b, c, a].
    list.erase(it);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* scene = game_object()->scene())
    move(scene->roots_, game_object());
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Only unlinks; local values stay, and the caller must relink or free the object.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  } else {
    game_object()->world()->RemoveRoot(game_object());
  }
}

void Transform::SetParent(Transform* new_parent, bool world_position_stays) {
  if (new_parent == parent_) return;
  if (new_parent && new_parent->IsChildOf(this))
    throw std::invalid_argument("cannot parent '" + game_object()->Path() + "' under its own descendant '" +
                                new_parent->game_object()->Path() + "'");
  // The world pose and scene must be read before detaching, while the old parent still defines
  // them. These reads also leave the transform clean, so the MarkDirty below reaches the children
  // and the change list.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossy_scale();
  World* world = game_object()->world();
  Scene* scene = game_object()->scene();
  DetachFromParent();
  parent_ = new_parent;
  if (new_parent) {
    new_parent->children_.push_back(this);
    world->SetSceneTree(game_object(), new_parent->game_object()->scene());
  } else {
    world->AddRoot(game_object(), scene ? scene : world->active_scene());
  }
  if (world_position_stays) {
    if (parent_) {
      local_rotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).Normalized();
      // World scale 6 under a parent of scale 2 becomes local 3.
      local_scale_ = SafeDivide(ws, parent_->lossy_scale());
      local_position_ = parent_->InverseTransformPoint(wp);
    } else {
      local_position_ = wp;
      local_rotation_ = wr;
      local_scale_ = ws;
    }
  }
  MarkDirty();
  game_object()->PropagateActive(parent_ ? parent_->game_object()->active_in_hierarchy() : true);
}

}  // namespace engine
