#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Handle.h"

namespace engine {

class Clock;
class GameObject;
class World;
class Scene;

/// Loads scenes additively by key over frames and unloads them. Timeline of a load requested in
/// frame N: frame N+1 reads and parses the file, frame N+2 builds its objects, marks the scene loaded
/// and calls the completion callback (with null, and an error line, if the file is missing or bad).
/// An unload destroys the scene's objects at the end of its frame and calls back in the next frame.
class SceneManager {
 public:
  /// Builds scenes into world from store's files, staged in the AfterRoutines phase at
  /// HookOrder::kSceneLoads, by clock's frames.
  SceneManager(FrameHooks& hooks, World& world, const Clock& clock, AssetStore& store);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  /// The current engine's scene manager, or null.
  static SceneManager* Current();

  struct Operation {
    std::string key;
    Scene* scene = nullptr;
    bool done = false;
    std::function<void(Scene*)> on_done;
  };
  /// Starts loading the scene at key; the scene's name is the key's file stem.
  std::shared_ptr<Operation> LoadSceneAsync(const std::string& key, std::function<void(Scene*)> on_done = {});
  /// Loads at once (for tools and tests); throws naming the file and field on bad data.
  Scene* LoadScene(const std::string& key);
  /// Starts unloading; on_done runs once the objects are gone.
  void UnloadSceneAsync(Scene* scene, std::function<void()> on_done = {});

 private:
  struct Job {
    enum class Kind { Load, Unload } kind = Kind::Load;
    int stage = 0;
    long long last_frame = 0;  // the frame of the last stage done (or of the request)
    std::shared_ptr<Operation> op;
    const class SceneAsset* asset = nullptr;
    std::function<void()> unload_done;
    std::vector<Handle<GameObject>> unloading;  // the scene's roots, gone once destroyed
  };
  void Tick();
  /// A new scene with the asset's objects; on bad data nothing is left and the error is raised.
  Scene* Build(const SceneAsset& asset);
  World& world_;
  const Clock& clock_;
  AssetStore& store_;
  std::vector<Job> jobs_;
  HookToken hook_;
};

/// The file stem of a key ("scenes/level_01.json" -> "level_01").
std::string SceneNameOfKey(const std::string& key);

}  // namespace engine
