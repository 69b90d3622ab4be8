#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Transform.h"

namespace engine {

/// Told when a component stops running (its object went inactive or it is being destroyed),
/// so that whatever it started (routines) can stop with it.
class ComponentStopListener {
 public:
  virtual ~ComponentStopListener() = default;
  /// Called when comp's object leaves the active hierarchy or comp is about to be destroyed.
  virtual void OnComponentStopped(Component* comp) = 0;
};

/// Owns every scene object and scene, and runs the component steps. It is one of the engine's
/// services; its components reach the others through services().
class World {
 public:
  /// A world whose components find the engine's services in services.
  explicit World(ServiceTable& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current engine's world, or null.
  static World* Current();
  /// The services of the engine this world belongs to.
  ServiceTable& services() const { return services_; }

  /// Creates an active object under parent (or as a root of the active scene).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Schedules an object (with its children) or a component for destruction at the end of the frame.
  void Destroy(Object* target);
  /// Destroys now: OnDisable and OnDestroy run inside the call. For teardown and editor tools.
  void DestroyImmediate(Object* target);

  /// While a batch is open, new components wait; closing the outermost batch runs Awake and OnEnable
  /// for everything created in it, per object in hierarchy order, so components see the whole tree.
  void BeginCreationBatch();
  void EndCreationBatch();

  /// The scene that new roots go into.
  Scene* active_scene() const { return active_scene_; }
  void SetActiveScene(Scene* scene);
  /// Adds an empty scene.
  Scene* CreateScene(std::string name, std::string key = {});
  /// The first loaded scene with this name, or null.
  Scene* FindScene(std::string_view name) const;
  /// Destroys a scene's objects (at the end of the frame) and forgets the scene.
  void UnloadScene(Scene* scene);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  /// Moves a root object (with its children) into the scene kDontDestroyOnLoad, which no scene load
  /// or unload touches. A child is refused with a warning naming it, as only whole trees can move.
  void DontDestroyOnLoad(GameObject* root);
  /// The name of the scene that keeps objects across scene changes.
  static constexpr const char* kDontDestroyOnLoad = "DontDestroyOnLoad";
  /// The first active object anywhere with this name, or null.
  GameObject* FindGameObject(std::string_view name) const;

  /// Runs the per-physics-step of every enabled component of an active object, in creation order.
  void RunFixedUpdate();
  /// Runs the per-frame step.
  void RunUpdate();
  /// Runs the late step.
  void RunLateUpdate();
  /// Destroys everything scheduled for destruction.
  void FlushDestroyed();

  void AddStopListener(ComponentStopListener* listener);
  void RemoveStopListener(ComponentStopListener* listener);

  /// Number of living scene objects.
  size_t object_count() const { return objects_.size(); }
  /// Number of living components (transforms included).
  size_t component_count() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  enum class Step { Fixed, Update, Late };
  void RegisterComponent(Component* c);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void CallEnable(Component* c);
  void CallDisable(Component* c);
  void RunStep(Step step);
  void NotifyStopped(Component* c);
  void MarkDestroying(GameObject* g);
  void DestroyObjectNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void DisableTree(GameObject* g);
  void DestroyCallbacksTree(GameObject* g);
  void FreeTree(GameObject* g);
  void RemoveRoot(GameObject* g);
  void AddRoot(GameObject* g, Scene* scene, int index = -1);
  void SetSceneTree(GameObject* g, Scene* scene);

  std::vector<std::unique_ptr<GameObject>> objects_;
  // One list per step, in creation order; null where destroyed or where the component turned out
  // not to have that step. Beside each, whether its entry is enabled, so that a pass over a list
  // full of components of hidden panels reads a byte of each, not the component.
  std::vector<Component*> step_lists_[3];
  std::vector<uint8_t> step_enabled_[3];
  void SetStepsEnabled(Component* c, bool enabled);
  bool step_lists_have_holes_ = false;
  void RemoveFromStepLists(Component* c);
  size_t live_components_ = 0;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_scene_ = nullptr;
  std::vector<ObjectId> pending_destroy_;
  std::vector<Handle<GameObject>> batch_objects_;
  int batch_depth_ = 0;
  std::vector<ComponentStopListener*> stop_listeners_;
  ServiceTable& services_;
  bool tearing_down_ = false;
};

/// Shorthands for the current world.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
void Destroy(Object* target);

}  // namespace engine
