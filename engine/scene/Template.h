#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AssetStore.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class World;

/// An object template: a tree of objects with components and their fields, read from JSON.
class TemplateAsset final : public Asset {
 public:
  TemplateAsset();
  ~TemplateAsset() override;
  /// The parsed tree.
  const nlohmann::json& root() const { return *root_; }
  /// Parses a template file; throws naming the file when it is not JSON.
  static std::unique_ptr<TemplateAsset> Parse(const std::string& key, const std::string& bytes);
  /// True the first time only: that copy's unknown keys are reported, later copies stay quiet.
  bool ClaimKeyCheck() const { return !std::exchange(keys_checked_, true); }

 private:
  std::unique_ptr<nlohmann::json> root_;
  mutable bool keys_checked_ = false;
};

/// A scene file: a list of root objects in the same form as templates.
class SceneAsset final : public Asset {
 public:
  SceneAsset();
  ~SceneAsset() override;
  const nlohmann::json& root() const { return *root_; }
  static std::unique_ptr<SceneAsset> Parse(const std::string& key, const std::string& bytes);
  /// True the first time only: that build's unknown keys are reported, later ones stay quiet.
  bool ClaimKeyCheck() const { return !std::exchange(keys_checked_, true); }

 private:
  std::unique_ptr<nlohmann::json> root_;
  mutable bool keys_checked_ = false;
};

/// Registers the template and scene kinds with a store.
void RegisterSceneKinds(AssetStore& store);

/// Makes a copy of the template under parent (or as a root of the active scene), keeping the
/// template's local placement and stored active state. Every object and component exists and every
/// field (references included) is filled before any Awake runs. On malformed data nothing is left
/// behind and std::runtime_error names the file and the field's path.
GameObject* Instantiate(const TemplateAsset& asset, Transform* parent = nullptr);
/// Instantiate by key through the asset store of the parent's engine (the current engine's for a root).
GameObject* InstantiateKey(std::string_view key, Transform* parent = nullptr);
/// Builds a scene file's roots into scene of world (all at once, in one creation batch).
void BuildScene(World& world, const SceneAsset& asset, Scene& scene);
/// BuildScene into the current engine's world.
void BuildScene(const SceneAsset& asset, Scene& scene);

}  // namespace engine
