#pragma once
#include <array>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/AssetStore.h"

namespace engine {

/// The 32 physics layers: a name per index and a symmetric matrix of which layers collide.
/// Every pair collides unless the data says otherwise.
class PhysicsLayers {
 public:
  static constexpr int kCount = 32;

  /// Only layer 0 is named ("Default"); every pair collides.
  PhysicsLayers();
  /// Reads a layer file by asset key: {"layers": [names by index, "" unnamed], "ignore_collisions":
  /// [[a, b], ...]}. Throws naming the key: refused (std::invalid_argument), missing, or the member at fault.
  static PhysicsLayers Load(AssetStore& store, std::string_view key);
  /// The data folder's layer file (kFileKey) through the current asset store, or through one over
  /// data_root when there is none; the default table when the file is absent or data_root is empty.
  static PhysicsLayers FromData(const std::string& data_root);
  /// The layer file (kFileKey) of store, or the default table when it has none.
  static PhysicsLayers FromStore(AssetStore& store);
  /// Same as Load, from JSON text; source names the text in errors.
  static PhysicsLayers Parse(std::string_view json_text, const std::string& source);
  /// The key of the game's layer file under the data root.
  static constexpr const char* kFileKey = "physics_layers.json";

  /// The name of a layer, or "" when unnamed or outside 0..31.
  const std::string& LayerToName(int layer) const;
  /// The index of a named layer, or -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  /// Names a layer; throws std::out_of_range outside 0..31.
  void SetName(int layer, std::string name);
  /// The mask (bit per layer) of the named layers; unknown names add nothing.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  /// Whether colliders on layers a and b touch each other.
  bool Collides(int a, int b) const { return (collides_[a & 31] >> (b & 31)) & 1u; }
  /// The mask of layers that layer a touches.
  uint32_t CollisionMask(int a) const { return collides_[a & 31]; }
  /// Sets whether layers a and b touch, both ways; throws std::out_of_range outside 0..31.
  void SetCollides(int a, int b, bool collide);

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> collides_;
};

/// A layer file as an asset, cached per store.
class PhysicsLayersAsset final : public Asset {
 public:
  /// The table the file describes.
  PhysicsLayers layers;
  /// Reads the file's JSON; throws std::runtime_error naming the key and the member at fault.
  static std::unique_ptr<PhysicsLayersAsset> Parse(const std::string& key, const std::string& bytes);
};

/// Every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

}  // namespace engine
