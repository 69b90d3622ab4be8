#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class World;

/// A scene object: a name, a layer, a transform, ordered children (through the transform) and components.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag;

  /// Physics and rendering layer, 0..31.
  int layer() const { return layer_; }
  /// Sets the layer; throws std::out_of_range outside 0..31.
  void SetLayer(int layer);
  /// This object's transform (always its first component).
  Transform* transform() const { return transform_; }
  /// The object's own active flag.
  bool active_self() const { return active_self_; }
  /// Active and all ancestors active.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Sets the own active flag; components of objects that become active or inactive get
  /// Awake/OnEnable or OnDisable inside this call, and routines on objects that go inactive stop.
  void SetActive(bool active);
  /// The scene this object's root belongs to.
  Scene* scene() const { return scene_; }
  /// True once Destroy was called on this object or an ancestor; the object goes at the end of the frame.
  bool destroying() const { return destroying_; }
  /// The world this object lives in.
  World* world() const { return world_; }
  /// Slash-separated names from the root, for logs.
  std::string Path() const;

  /// Adds a component; Awake and OnEnable run inside the call when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Attaches an already made component (used by creation by class name).
  Component* AttachComponent(std::unique_ptr<Component> component);

  /// The first component of class T (or derived from it), or null; components being destroyed still count.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = As<T>(c.get())) return t;
    return nullptr;
  }
  /// GetComponent<T>(), remembered in last between calls: components are only ever added at the end,
  /// so the first of class T stays the first for as long as it lives on this object.
  template <class T>
  T* GetComponent(Handle<T>& last) const {
    if (T* t = last.Get(); t && t->game_object() == this) return t;
    T* found = GetComponent<T>();
    last = found;
    return found;
  }
  /// Every component of class T on this object, in order.
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants (depth first, in child order); inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    T* found = nullptr;
    VisitTree(include_inactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  /// Every T on this object and its descendants, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    VisitTree(include_inactive, [&](const GameObject& g) {
      for (T* t : g.GetComponents<T>()) out.push_back(t);
      return false;
    });
    return out;
  }
  /// First T on this object or its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  /// All components, the transform first.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The parent object, or null for a root.
  GameObject* ParentObject() const;

 /// Depth-first walk of this object and its descendants until visit returns true; true if it did.
  bool VisitTree(bool include_inactive, const std::function<bool(const GameObject&)>& visit) const;
 private:
  // c as a T, or null. A class nothing derives from is told by its type alone, which costs less
  // than a cast that walks the classes c derives from.
  // (C stays a template parameter so that Component, declared later, is complete where this is used.)
  template <class T, class C = Component>
  static T* As(C* c) {
    if constexpr (std::is_final_v<T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World* world, std::string name);
  void PropagateActive(bool parent_active);

  World* world_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  bool pending_creation_ = false;  // inside a creation batch: lifecycle calls wait for its end
  size_t world_index_ = 0;
};

}  // namespace engine
