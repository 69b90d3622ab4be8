/*
 * Owns a scene object's components and keeps its activity flags in step with the hierarchy. An
 * object counts as active only if its own flag and its parent's effective flag are both set, and
 * PropagateActive pushes a change down the tree before the world runs any callback. Parent and
 * child links live in the transforms, so walks up and down go through them.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name_) : name(std::move(name_)), world_(world) {}

GameObject::~GameObject() {
  // Components go in reverse order of addition; the transform last.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw std::out_of_range("layer " + std::to_string(layer) + " of '" + Path() + "' is outside 0..31");
  if (layer == layer_) return;
  layer_ = layer;
  transform_->ListChange();  // physics mirrors the layer with the pose
}

GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->parent();
  return p ? p->game_object() : nullptr;
}

std::string GameObject::Path() const {
  std::string path = name;
  // Each ancestor is put in front, so a Wheel under Car under Level gives "Level/Car/Wheel".
  for (const GameObject* g = ParentObject(); g; g = g->ParentObject()) path = g->name + "/" + path;
  return path;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The back pointer and the list entry must be in place before the world sees the component,
  // because its callbacks may use the object at once. In a creation batch, activation is left to
  // the end of the batch.
  raw->game_object_ = this;
  components_.push_back(std::move(component));
  world_->RegisterComponent(raw);
  if (!pending_creation_ && active_in_hierarchy_) world_->ActivateComponent(raw);
  return raw;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  GameObject* parent = ParentObject();
  // A root has no parent to hold it back, so it counts as having an active one.
  PropagateActive(parent ? parent->active_in_hierarchy_ : true);
}

bool GameObject::VisitTree(bool include_inactive, const std::function<bool(const GameObject&)>& visit) const {
  // An inactive object ends the walk for its whole subtree, since none of its descendants can be
  // active either.
  if (!include_inactive && !active_in_hierarchy_) return false;
  if (visit(*this)) return true;
  for (Transform* c : transform_->children())
    if (c->game_object()->VisitTree(include_inactive, visit)) return true;
  return false;
}

void GameObject::PropagateActive(bool parent_active) {
  // Flags first for the whole subtree, so every callback sees a settled hierarchy; then the callbacks,
  // per object in hierarchy order.
  std::vector<GameObject*> changed;
  // The two stacks move in lockstep: each object has its parent's new effective flag at the same
  // depth.
  std::vector<GameObject*> stack{this};
  std::vector<bool> parent_flags{parent_active};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    const bool p = parent_flags.back();
    stack.pop_back();
    parent_flags.pop_back();
    const bool now = g->active_self_ && p;
    // An unchanged effective flag means nothing below changes either. If a parent is switched on
    // but its child's own flag is off, the child stays inactive and its subtree is skipped.
    if (now == g->active_in_hierarchy_) continue;
    g->active_in_hierarchy_ = now;
    changed.push_back(g);
    const auto& kids = g->transform_->children();
    // Children are pushed last to first so that they pop in child order.
    for (size_t i = kids.size(); i-- > 0;) {
      stack.push_back(kids[i]->game_object());
      parent_flags.push_back(now);
    }
  }
  for (GameObject* g : changed) {
    if (g->pending_creation_) continue;
    const bool now = g->active_in_hierarchy_;
    // Indexing with a fresh size each time allows for callbacks that attach components, which may
    // reallocate the vector.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (now)
        world_->ActivateComponent(c);
      else
        world_->DeactivateComponent(c);
      if (g->active_in_hierarchy_ != now) break;  // a callback flipped it back; its own call handled the rest
    }
  }
}

}  // namespace engine
