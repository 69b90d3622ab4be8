#pragma once
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Reflect.h"

namespace engine {

/// A reference to an asset by key, as data writes it (a plain string); resolved through the
/// current asset store when asked for, so an absent key reads as null.
template <class T>
struct AssetRef {
  std::string key;
  /// The asset, or null when the key is empty or names nothing.
  T* Get() const {
    AssetStore* store = AssetStore::Current();
    return store && !key.empty() ? store->TryLoad<T>(key) : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  void ReflectValue(FieldVisitor& v) { VisitValue(v, key); }
};

}  // namespace engine
