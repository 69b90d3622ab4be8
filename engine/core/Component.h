#pragma once
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

/// What every ReflectFields returns: only Component's own ReflectFields makes one, so an override
/// can return it only by calling its parent's ReflectFields, and no class can drop its parents' fields.
class ParentFieldsReflected {
  friend class Component;
  ParentFieldsReflected() = default;
};

/// A behaviour attached to a scene object. The engine calls the steps below at fixed points:
/// Awake and OnEnable when the object first becomes active (after a whole instantiated tree exists),
/// Start once before the component's first step of any kind, then FixedUpdate per physics step,
/// Update per frame and LateUpdate after routines, for enabled components of active objects in
/// creation order; OnDisable on deactivation and before destruction; OnDestroy last.
class Component : public Object {
 public:
  ~Component() override;

  /// The scene object this component is attached to (never null while the component lives).
  GameObject* game_object() const { return game_object_; }
  /// The object's transform.
  Transform* transform() const;
  /// The object's name.
  const std::string& name() const;
  /// Whether this component is switched on (its own flag).
  bool enabled() const { return enabled_; }
  /// Switches the component on or off, calling OnEnable or OnDisable when its object is active.
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool is_active_and_enabled() const;
  /// The class name as registered, else the demangled C++ name.
  virtual std::string_view TypeName() const;
  /// Lists the fields (and bindable methods) that templates, configuration and save files reach:
  /// "enabled", then the class's own through ReflectFields.
  void Reflect(FieldVisitor& v);

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops one routine started on this component.
  void StopRoutine(const RoutineHandle& handle);
  /// Stops every routine started on this component.
  void StopAllRoutines();

  /// Component lookups on the same object, by class (base classes match).
  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;
  /// A class's own fields and bindable methods. An override starts with its parent's ReflectFields
  /// and returns what that gave: `const auto parents = Parent::ReflectFields(v); ...; return parents;`.
  virtual ParentFieldsReflected ReflectFields(FieldVisitor& v);
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults mark the step as absent, so the engine stops calling it.
  virtual void FixedUpdate() { no_fixed_update_ = true; }
  virtual void Update() { no_update_ = true; }
  virtual void LateUpdate() { no_late_update_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* game_object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabled_called_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroying_ = false;
  bool no_fixed_update_ = false, no_update_ = false, no_late_update_ = false;
  static constexpr size_t kNoStep = ~size_t{0};
  size_t step_index_[3] = {kNoStep, kNoStep, kNoStep};  // place in each of the world's step lists
  int routine_count_ = 0;  // routines started on this component and not yet ended
  friend class RoutineScheduler;
  mutable std::string type_name_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}
}  // namespace engine
