/*
 * Owns the objects and scenes, drives component callbacks and steps, and frees what was destroyed.
 * A component is awoken and enabled through ActivateComponent, then visited by RunStep through
 * three parallel lists whose slots it remembers by index. Destroy only marks and queues;
 * FlushDestroyed later runs the callbacks, frees the memory, closes the gaps in the step lists and
 * drops empty unloaded scenes. Callbacks may create or destroy things at almost any point, so the
 * code sets its flags before calling out and uses handles or ids to see what survived.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
World::World(ServiceTable& services) : services_(services) {
  active_scene_ = CreateScene("Default");
}

World::~World() {
  tearing_down_ = true;
  // Objects go root by root, last first, each with its OnDisable and OnDestroy.
  for (auto& scene : scenes_)
    while (!scene->roots_.empty()) DestroyObjectNow(scene->roots_.back());
  while (!objects_.empty()) DestroyObjectNow(objects_.back().get());
  scenes_.clear();
}

World* World::Current() { return ServiceTable::FindCurrent<World>(); }


GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> owned(new GameObject(this, std::move(name)));
  GameObject* g = owned.get();
  // The index is the object's slot in objects_, which lets FreeTree find it without a search; it
  // must follow every move within the vector.
  g->world_index_ = objects_.size();
  objects_.push_back(std::move(owned));
  auto transform = std::make_unique<Transform>();
  transform->game_object_ = g;
  // Set by hand because a transform skips ActivateComponent; DestroyCallbacksTree therefore has to
  // leave it out explicitly.
  transform->awoken_ = true;
  transform->no_fixed_update_ = transform->no_update_ = transform->no_late_update_ = true;
  g->transform_ = transform.get();
  g->components_.push_back(std::move(transform));
  ++live_components_;  // transforms have no steps, so they stay out of the step order
  if (batch_depth_ > 0) {
    g->pending_creation_ = true;
    batch_objects_.emplace_back(g);
  }
  if (parent) {
    // Linked directly rather than through SetParent: the new transform is still dirty and has no
    // world pose to keep.
    g->transform_->parent_ = parent;
    parent->children_.push_back(g->transform_);
    g->scene_ = parent->game_object()->scene_;
    g->active_in_hierarchy_ = parent->game_object()->active_in_hierarchy_;
  } else {
    if (!active_scene_) active_scene_ = CreateScene("Default");
    AddRoot(g, active_scene_);
  }
  return g;
}

// Puts the component in all three lists at once; RunStep drops it from those whose step its class
// turns out to lack. A list and its enabled bytes must grow together, as one index serves both.
void World::RegisterComponent(Component* c) {
  for (int k = 0; k < 3; ++k) {
    c->step_index_[k] = step_lists_[k].size();
    step_lists_[k].push_back(c);
    step_enabled_[k].push_back(c->enabled_called_ ? 1 : 0);
  }
  ++live_components_;
}

size_t World::component_count() const { return live_components_; }

void World::ActivateComponent(Component* c) {
  if (c->destroying_) return;
  if (!c->awoken_) {
    // Set before the call, so an activation from inside Awake does not run Awake again.
    c->awoken_ = true;
    GuardCall(c, "Awake", [c] { c->Awake(); });
  }
  // Checked after Awake, which may have disabled or destroyed the component or deactivated its
  // object.
  if (c->enabled_ && !c->enabled_called_ && !c->destroying_ && c->game_object_->active_in_hierarchy_) CallEnable(c);
}

// Listeners are told even when the component was not enabled, since it may still have routines
// running.
void World::DeactivateComponent(Component* c) {
  if (c->enabled_called_) CallDisable(c);
  NotifyStopped(c);
}

void World::CallEnable(Component* c) {
  c->enabled_called_ = true;
  SetStepsEnabled(c, true);
  GuardCall(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::CallDisable(Component* c) {
  // Cleared first, so a nested deactivation from OnDisable finds nothing left to disable.
  c->enabled_called_ = false;
  SetStepsEnabled(c, false);
  GuardCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::SetStepsEnabled(Component* c, bool enabled) {
  for (int k = 0; k < 3; ++k)
    if (c->step_index_[k] != Component::kNoStep) step_enabled_[k][c->step_index_[k]] = enabled ? 1 : 0;
}

void World::NotifyStopped(Component* c) {
  // Spares the listeners a call for components that have no routines.
  if (c->routine_count_ == 0) return;
  for (ComponentStopListener* l : stop_listeners_) l->OnComponentStopped(c);
}

void World::AddStopListener(ComponentStopListener* listener) { stop_listeners_.push_back(listener); }
void World::RemoveStopListener(ComponentStopListener* listener) {
  stop_listeners_.erase(std::remove(stop_listeners_.begin(), stop_listeners_.end(), listener), stop_listeners_.end());
}

void World::BeginCreationBatch() { ++batch_depth_; }

void World::EndCreationBatch() {
  if (batch_depth_ == 0) throw std::logic_error("EndCreationBatch without BeginCreationBatch");
  // Only the outermost end goes on: with two batches open, the first end takes the depth from 2 to
  // 1 and returns.
  if (--batch_depth_ > 0) return;
  // Handles: an object of the batch may have been destroyed inside it (a failed instantiation).
  std::vector<Handle<GameObject>> handles;
  // Emptied before any callback runs, so an Awake that opens its own batch starts with a fresh
  // list.
  handles.swap(batch_objects_);
  std::vector<GameObject*> created;
  for (const auto& h : handles)
    if (GameObject* g = h.Get()) {
      // The marks of all surviving objects are cleared before the first Awake below.
      g->pending_creation_ = false;
      created.push_back(g);
    }
  // Hierarchy order: every tree the batch made, from its topmost new object, depth first.
  std::vector<GameObject*> order;
  for (GameObject* g : created) {
    GameObject* parent = g->ParentObject();
    const bool parent_new = parent && std::find(created.begin(), created.end(), parent) != created.end();
    // A new parent's walk will reach this object. If a batch made A, B under A, and C under an
    // older object, walks start at A and C only, giving A, B, C.
    if (parent_new) continue;
    g->VisitTree(true, [&](const GameObject& o) {
      order.push_back(const_cast<GameObject*>(&o));
      return false;
    });
  }
  // Handles again, as an Awake or OnEnable may destroy objects that come later in the order.
  std::vector<Handle<GameObject>> ordered(order.begin(), order.end());
  for (auto& h : ordered) {
    GameObject* g = h.Get();
    if (!g || !g->active_in_hierarchy_) continue;
    // The size and active state are read anew each round, because a callback may add components or
    // deactivate the object.
    for (size_t i = 0; i < g->components_.size() && g->active_in_hierarchy_; ++i) ActivateComponent(g->components_[i].get());
  }
}

// Goes by index over a fixed count, so a callback may append to the list or null an entry but must
// not compact it. FlushDestroyed therefore belongs between passes.
void World::RunStep(Step step) {
  const int k = static_cast<int>(step);
  std::vector<Component*>& list = step_lists_[k];
  const std::vector<uint8_t>& enabled = step_enabled_[k];
  const size_t n = list.size();  // components added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    if (!enabled[i]) {
      // Disabled entries come in long runs (the components of hidden panels): skip to the next.
      const uint8_t* from = enabled.data();
      // Searches for the byte 1, so flags must be exactly 0 or 1. With bytes 0, 0, 0, 1 and i = 0
      // it jumps straight to i = 3.
      const void* next = std::memchr(from + i, 1, n - i);
      if (!next) break;
      i = static_cast<size_t>(static_cast<const uint8_t*>(next) - from);
    }
    Component* c = list[i];
    if (!c || !c->enabled_called_) continue;
    if (!c->started_) {
      // Start runs once, right before the component's first step of whichever kind comes first.
      c->started_ = true;
      GuardCall(c, "Start", [c] { c->Start(); });
      // Start may have disabled the component, which then gets no step in this pass.
      if (!c->enabled_called_) continue;
    }
    bool absent = false;
    switch (step) {
      case Step::Fixed:
        GuardCall(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        // Read after the call, so an enabled component gets each step at least once before it can
        // leave that list.
        absent = c->no_fixed_update_;
        break;
      case Step::Update:
        GuardCall(c, "Update", [c] { c->Update(); });
        absent = c->no_update_;
        break;
      case Step::Late:
        GuardCall(c, "LateUpdate", [c] { c->LateUpdate(); });
        absent = c->no_late_update_;
        break;
    }
    // A component whose class does not have the step leaves that list for good.
    if (absent && list[i] == c) {
      list[i] = nullptr;
      step_enabled_[k][i] = 0;
      c->step_index_[k] = Component::kNoStep;
      step_lists_have_holes_ = true;
    }
  }
}

// Leaves null in place of the entry, so the indices of other components and a running pass stay
// valid until FlushDestroyed compacts.
void World::RemoveFromStepLists(Component* c) {
  for (int k = 0; k < 3; ++k) {
    if (c->step_index_[k] == Component::kNoStep) continue;
    step_lists_[k][c->step_index_[k]] = nullptr;
    step_enabled_[k][c->step_index_[k]] = 0;
    c->step_index_[k] = Component::kNoStep;
    step_lists_have_holes_ = true;
  }
}

void World::RunFixedUpdate() { RunStep(Step::Fixed); }
void World::RunUpdate() { RunStep(Step::Update); }
void World::RunLateUpdate() { RunStep(Step::Late); }

void World::MarkDestroying(GameObject* g) {
  g->VisitTree(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).destroying_ = true;
    return false;
  });
}

void World::Destroy(Object* target) {
  if (!target) return;
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    // An object already marked, by itself or through an ancestor, is not queued twice.
    if (g->destroying_) return;
    MarkDestroying(g);
    // The id is stored, not the pointer, so the entry can outlive the object.
    pending_destroy_.push_back(g->id());
    return;
  }
  auto* c = dynamic_cast<Component*>(target);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("cannot destroy the Transform of '" + c->game_object()->Path() + "'; destroy the object instead");
    return;
  }
  if (c->destroying_) return;
  c->destroying_ = true;
  pending_destroy_.push_back(c->id());
}

// Does not look at destroying_ first, so an object already queued by Destroy can still be
// destroyed at once; its queue entry then resolves to nothing.
void World::DestroyImmediate(Object* target) {
  if (!target) return;
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    MarkDestroying(g);
    DestroyObjectNow(g);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("cannot destroy the Transform of '" + c->game_object()->Path() + "'; destroy the object instead");
      return;
    }
    c->destroying_ = true;
    DestroyComponentNow(c);
  }
}

void World::FlushDestroyed() {
  // Entries are resolved by id: an earlier entry may have freed a later one (a child with its parent).
  for (size_t i = 0; i < pending_destroy_.size(); ++i) {
    Object* o = ObjectRegistry::Resolve(pending_destroy_[i]);
    if (!o) continue;
    if (auto* g = dynamic_cast<GameObject*>(o))
      DestroyObjectNow(g);
    else
      DestroyComponentNow(static_cast<Component*>(o));
  }
  pending_destroy_.clear();
  if (step_lists_have_holes_) {
    for (int k = 0; k < 3; ++k) {
      auto& list = step_lists_[k];
      // Keeps the remaining order and renumbers: [A, null, B] becomes [A, B] and B's index goes
      // from 2 to 1. The enabled bytes are not shifted but rewritten from each component's state.
      list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
      step_enabled_[k].resize(list.size());
      for (size_t i = 0; i < list.size(); ++i) {
        list[i]->step_index_[k] = i;
        step_enabled_[k][i] = list[i]->enabled_called_ ? 1 : 0;
      }
    }
    step_lists_have_holes_ = false;
  }
  // Scenes that were unloaded and are now empty are forgotten.
  for (size_t i = scenes_.size(); i-- > 0;) {
    Scene* s = scenes_[i].get();
    if (s->is_loaded || !s->roots_.empty()) continue;
    if (active_scene_ == s) active_scene_ = nullptr;
    scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Prefers an ordinary scene over the one that persists. If no scene is left, the pointer stays
  // null and CreateGameObject makes a new default when a root needs one.
  if (!active_scene_) {
    for (const auto& sc : scenes_)
      if (sc->name != kDontDestroyOnLoad) {
        active_scene_ = sc.get();
        break;
      }
    if (!active_scene_ && !scenes_.empty()) active_scene_ = scenes_.front().get();
  }
}

void World::DisableTree(GameObject* g) {
  g->VisitTree(true, [this](const GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) DeactivateComponent(o.components_[i].get());
    return false;
  });
}

void World::DestroyCallbacksTree(GameObject* g) {
  g->VisitTree(true, [](const GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      // A component that was not awoken gets no OnDestroy. The transform counts as awoken but is
      // skipped.
      if (c->awoken_ && c != o.transform_) GuardCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    return false;
  });
}

// The whole tree is disabled before the first OnDestroy runs. The handle shows whether g survived
// those callbacks.
void World::DestroyObjectNow(GameObject* g) {
  const Handle<GameObject> handle(g);
  DisableTree(g);
  if (handle) DestroyCallbacksTree(g);
  if (!handle) return;  // a callback destroyed it immediately
  // Unlinked before freeing, so neither the parent nor the scene's roots keep a dangling pointer.
  g->transform_->DetachFromParent();
  FreeTree(g);
}

void World::FreeTree(GameObject* g) {
  // Children first, so no object outlives its parent.
  while (!g->transform_->children_.empty()) {
    Transform* child = g->transform_->children_.back();
    // The child is unlinked by hand, which makes the loop advance and leaves it without a pointer
    // to a parent about to go.
    g->transform_->children_.pop_back();
    child->parent_ = nullptr;
    FreeTree(child->game_object());
  }
  for (auto& c : g->components_) {
    RemoveFromStepLists(c.get());
    --live_components_;
  }
  // Read only now: freeing the children may have moved this object to another slot.
  const size_t idx = g->world_index_;
  std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
  // Fills the gap with the last object instead of shifting: freeing slot 1 of 5 moves slot 4 into
  // 1 and updates its index. When g is itself last, its slot is already empty and must not be
  // dereferenced.
  if (idx + 1 != objects_.size()) {
    objects_[idx] = std::move(objects_.back());
    objects_[idx]->world_index_ = idx;
  }
  objects_.pop_back();
  // The object dies only once the table is consistent again.
  owned.reset();
}

void World::DestroyComponentNow(Component* c) {
  const Handle<Component> handle(c);
  DeactivateComponent(c);
  if (handle && c->awoken_) GuardCall(c, "OnDestroy", [c] { c->OnDestroy(); });
  if (!handle) return;
  GameObject* g = c->game_object_;
  RemoveFromStepLists(c);
  --live_components_;
  auto it = std::find_if(g->components_.begin(), g->components_.end(), [c](const auto& p) { return p.get() == c; });
  // This erase frees the component, so c must not be used after it.
  if (it != g->components_.end()) g->components_.erase(it);
}

Scene* World::CreateScene(std::string name, std::string key) {
  // Scenes are held by pointer, so a Scene* stays valid when the vector grows.
  scenes_.push_back(std::make_unique<Scene>(std::move(name), std::move(key)));
  return scenes_.back().get();
}

void World::SetActiveScene(Scene* scene) {
  if (!scene) throw std::invalid_argument("SetActiveScene: no scene given");
  active_scene_ = scene;
}

Scene* World::FindScene(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->is_loaded && s->name == name) return s.get();
  return nullptr;
}

void World::UnloadScene(Scene* scene) {
  if (!scene) return;
  // FindScene stops returning the scene at once, but it stays in scenes_ until a flush finds it
  // without roots.
  scene->is_loaded = false;
  // Destroy only queues, so roots_ does not change under this loop.
  for (GameObject* g : scene->roots_) Destroy(g);
}

void World::DontDestroyOnLoad(GameObject* root) {
  if (!root) return;
  if (root->transform()->parent()) {
    Log::Warning("DontDestroyOnLoad: '" + root->Path() + "' is not a root object; it stays in its scene");
    return;
  }
  Scene* keep = FindScene(kDontDestroyOnLoad);
  if (!keep) keep = CreateScene(kDontDestroyOnLoad);
  if (root->scene() == keep) return;
  // Must come before AddRoot, since RemoveRoot finds the old list through scene_, which AddRoot
  // overwrites.
  RemoveRoot(root);
  AddRoot(root, keep);
}

GameObject* World::FindGameObject(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& s : scenes_) {
    for (GameObject* root : s->roots_) {
      root->VisitTree(false, [&](const GameObject& o) {
        if (o.name == name) found = const_cast<GameObject*>(&o);
        // Returning true ends the walk at the first match.
        return found != nullptr;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

void World::RemoveRoot(GameObject* g) {
  if (!g->scene_) return;
  auto& roots = g->scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), g), roots.end());
}

void World::AddRoot(GameObject* g, Scene* scene, int index) {
  SetSceneTree(g, scene);
  if (!scene) return;
  // With 3 roots, indices 0 to 3 insert at that place, while -1 or 4 appends.
  if (index < 0 || index > scene->root_count())
    scene->roots_.push_back(g);
  else
    scene->roots_.insert(scene->roots_.begin() + index, g);
}

// Each object stores its own scene pointer, so the whole tree has to be rewritten when its root
// moves.
void World::SetSceneTree(GameObject* g, Scene* scene) {
  g->VisitTree(true, [scene](const GameObject& o) {
    const_cast<GameObject&>(o).scene_ = scene;
    return false;
  });
}

GameObject* CreateGameObject(std::string name, Transform* parent) {
  World* w = World::Current();
  if (!w) throw std::logic_error("CreateGameObject: no world");
  return w->CreateGameObject(std::move(name), parent);
}

void Destroy(Object* target) {
  // Without a current world this does nothing, whereas CreateGameObject throws.
  if (World* w = World::Current()) w->Destroy(target);
}

}  // namespace engine
