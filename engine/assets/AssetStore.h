#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

/// Base of every loaded asset.
class Asset {
 public:
  virtual ~Asset() = default;
  /// The key it was loaded under.
  std::string key;
};

/// A text file as an asset.
class TextAsset final : public Asset {
 public:
  std::string text;
};

/// Assets by key under the data root. A key is a path relative to the root with '/' separators;
/// a leading "/" is dropped; a key that leaves the root ("..", or a link pointing out) is refused with
/// std::invalid_argument naming it. Kinds are pluggable: a loader per asset class makes one from the
/// file's bytes; a class with a static Parse(key, bytes) is its own loader unless one is registered.
/// Loaded assets are cached by key and class until the store goes. The engine has one over its data
/// root; a tool may make its own.
class AssetStore {
 public:
  /// A store over the folder root (empty: the working folder).
  explicit AssetStore(std::string root);
  ~AssetStore();
  /// The current engine's store, or null.
  static AssetStore* Current();

  /// Makes an asset of class T from a file's bytes (key, bytes); throws on malformed content.
  template <class T>
  void RegisterKind(std::function<std::unique_ptr<T>(const std::string& key, const std::string& bytes)> make) {
    kinds_[typeid(T)] = [make = std::move(make)](const std::string& k, const std::string& b) -> std::unique_ptr<Asset> {
      return make(k, b);
    };
  }

  /// The asset, or null when no file has that key; throws for a refused key or malformed content.
  template <class T>
  T* TryLoad(std::string_view key) {
    AddOwnKind<T>();
    return static_cast<T*>(LoadAny(typeid(T), key, false));
  }
  /// The asset; throws std::runtime_error naming the key when it is missing.
  template <class T>
  T* Load(std::string_view key) {
    AddOwnKind<T>();
    return static_cast<T*>(LoadAny(typeid(T), key, true));
  }

  /// The normalised key (leading "/" dropped, "." parts removed); throws for a key that leaves the root.
  std::string NormaliseKey(std::string_view key) const;
  /// The file path of a key, checked to stay inside the root (links resolved).
  std::string PathOf(std::string_view key) const;
  /// True if a file exists under the key.
  bool Exists(std::string_view key) const;
  const std::string& root() const { return root_; }

 private:
  // An asset class with a static Parse(key, bytes) is its own kind: no store needs telling about it.
  template <class T>
  void AddOwnKind() {
    if constexpr (requires(const std::string& k, const std::string& b) {
                    { T::Parse(k, b) } -> std::convertible_to<std::unique_ptr<T>>;
                  }) {
      if (!kinds_.contains(typeid(T))) RegisterKind<T>(&T::Parse);
    }
  }
  Asset* LoadAny(std::type_index type, std::string_view key, bool required);
  std::string root_;
  std::string canonical_root_;
  std::map<std::type_index, std::function<std::unique_ptr<Asset>(const std::string&, const std::string&)>> kinds_;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> cache_;
};

}  // namespace engine
