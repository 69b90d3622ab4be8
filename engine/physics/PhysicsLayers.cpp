/*
 * Builds the layer table from JSON and answers lookups by name, index and mask. The loaders return
 * a copy of the table held by the store's asset, so a caller's changes do not reach the cached
 * one. Parsing fills in the names before the ignored pairs, because pairs are resolved by name.
 * Changes to the matrix go through SetCollides, which writes both halves and so keeps it
 * symmetric.
 */
#include "engine/physics/PhysicsLayers.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {
namespace {
// LayerToName returns a reference, so its answer for an index out of range must outlive the call.
const std::string kEmpty;

void CheckIndex(int layer) {
  if (layer < 0 || layer >= PhysicsLayers::kCount)
    throw std::out_of_range("physics layer " + std::to_string(layer) + " is outside 0..31");
}
}  // namespace

PhysicsLayers::PhysicsLayers() {
  names_[0] = "Default";
  // Bit b of collides_[a] tells whether a and b touch; all ones lets every pair touch, a layer
  // with itself included.
  collides_.fill(0xFFFFFFFFu);
}

PhysicsLayers PhysicsLayers::Load(AssetStore& store, std::string_view key) {
  return store.Load<PhysicsLayersAsset>(key)->layers;
}

PhysicsLayers PhysicsLayers::FromData(const std::string& data_root) {
  AssetStore* store = AssetStore::Current();
  // Keeps a temporary store alive until the table has been copied out of it.
  std::unique_ptr<AssetStore> own;
  if (!store) {
    if (data_root.empty()) return PhysicsLayers();
    own = std::make_unique<AssetStore>(data_root);
    store = own.get();
  }
  return FromStore(*store);
}

PhysicsLayers PhysicsLayers::FromStore(AssetStore& store) {
  const PhysicsLayersAsset* file = store.TryLoad<PhysicsLayersAsset>(kFileKey);
  return file ? file->layers : PhysicsLayers();
}

std::unique_ptr<PhysicsLayersAsset> PhysicsLayersAsset::Parse(const std::string& key, const std::string& bytes) {
  auto asset = std::make_unique<PhysicsLayersAsset>();
  asset->layers = PhysicsLayers::Parse(bytes, key);
  return asset;
}

PhysicsLayers PhysicsLayers::Parse(std::string_view json_text, const std::string& source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json_text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(source + ": not JSON: " + e.what());
  }
  if (!doc.is_object()) throw std::runtime_error(source + ": the top level is not an object");
  PhysicsLayers out;
  // Without this, a file that lists "Default" first would match the constructor's own entry and be
  // refused as a repeat.
  out.names_[0].clear();
  if (doc.contains("layers")) {
    const auto& layers = doc["layers"];
    if (!layers.is_array()) throw std::runtime_error(source + ": \"layers\" is not a list of names");
    if (layers.size() > size_t(kCount))
      throw std::runtime_error(source + ": \"layers\" has " + std::to_string(layers.size()) + " names, at most 32");
    for (size_t i = 0; i < layers.size(); ++i) {
      const std::string key = "\"layers\"[" + std::to_string(i) + "]";
      if (!layers[i].is_string()) throw std::runtime_error(source + ": " + key + " is not a string");
      std::string name = layers[i].get<std::string>();
      // Only earlier entries are filled in by now, so a match is a repeat. Empty names may recur,
      // since they mark unnamed layers.
      if (!name.empty() && out.NameToLayer(name) >= 0)
        throw std::runtime_error(source + ": " + key + " repeats the layer name \"" + name + "\"");
      out.names_[i] = std::move(name);
    }
  }
  // Done before the pairs are read, so that a file without "layers" can still name "Default" in a
  // pair.
  if (out.names_[0].empty()) out.names_[0] = "Default";
  if (doc.contains("ignore_collisions")) {
    const auto& pairs = doc["ignore_collisions"];
    if (!pairs.is_array()) throw std::runtime_error(source + ": \"ignore_collisions\" is not a list of pairs");
    for (size_t i = 0; i < pairs.size(); ++i) {
      const std::string key = "\"ignore_collisions\"[" + std::to_string(i) + "]";
      const auto& pair = pairs[i];
      if (!pair.is_array() || pair.size() != 2)
        throw std::runtime_error(source + ": " + key + " is not a pair of layer names");
      int index[2];
      for (int k = 0; k < 2; ++k) {
        if (!pair[k].is_string())
          throw std::runtime_error(source + ": " + key + "[" + std::to_string(k) + "] is not a layer name");
        const std::string name = pair[k].get<std::string>();
        index[k] = out.NameToLayer(name);
        if (index[k] < 0)
          throw std::runtime_error(source + ": " + key + "[" + std::to_string(k) + "] names the unknown layer \"" +
                                   name + "\"");
      }
      // With layers ["Default", "Water"], the pair of both clears bit 1 of row 0 (0xFFFFFFFD) and
      // bit 0 of row 1 (0xFFFFFFFE). A pair may name one layer twice, which stops that layer
      // touching itself.
      out.SetCollides(index[0], index[1], false);
    }
  }
  return out;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  if (layer < 0 || layer >= kCount) return kEmpty;
  return names_[layer];
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

void PhysicsLayers::SetName(int layer, std::string name) {
  CheckIndex(layer);
  names_[layer] = std::move(name);
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view n : names)
    if (int i = NameToLayer(n); i >= 0) mask |= 1u << i;
  return mask;
}

void PhysicsLayers::SetCollides(int a, int b, bool collide) {
  // Both indices are checked before either row is written, so a throw leaves the matrix unchanged
  // and no shift reaches 32.
  CheckIndex(a);
  CheckIndex(b);
  if (collide) {
    collides_[a] |= 1u << b;
    collides_[b] |= 1u << a;
  } else {
    collides_[a] &= ~(1u << b);
    collides_[b] &= ~(1u << a);
  }
}

}  // namespace engine
