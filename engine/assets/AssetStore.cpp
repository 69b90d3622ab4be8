/*
 * Resolves asset keys to checked paths, reads the files and hands their bytes to the loader
 * registered for the requested class. Both the cache and the path check work on the normalised
 * key, so different spellings of a key share an asset. A cache hit returns before the loader
 * lookup and any disk access.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <stdexcept>

#include "engine/core/ServiceTable.h"
#include "engine/platform/Files.h"

namespace engine {
namespace fs = std::filesystem;
AssetStore::AssetStore(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  // An empty root (an engine started without a data folder) is the working folder.
  canonical_root_ = fs::weakly_canonical(fs::absolute(root_.empty() ? fs::path(".") : fs::path(root_)), ec).string();
  RegisterKind<TextAsset>([](const std::string&, const std::string& bytes) {
    auto t = std::make_unique<TextAsset>();
    t->text = bytes;
    return t;
  });
}

AssetStore::~AssetStore() = default;

AssetStore* AssetStore::Current() { return ServiceTable::FindCurrent<AssetStore>(); }

std::string AssetStore::NormaliseKey(std::string_view key) const {
  std::string out;
  size_t i = 0;
  while (i < key.size() && key[i] == '/') ++i;
  // The <= lets the last part through when no slash follows it. "/ui/./a.png" yields the parts
  // "ui", "." and "a.png", and comes out as "ui/a.png".
  while (i <= key.size()) {
    size_t j = key.find('/', i);
    if (j == std::string_view::npos) j = key.size();
    const std::string_view part = key.substr(i, j - i);
    if (part == "..") throw std::invalid_argument("asset key '" + std::string(key) + "' leaves the data folder");
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

std::string AssetStore::PathOf(std::string_view key) const {
  const std::string normal = NormaliseKey(key);
  const fs::path path = fs::path(root_) / normal;
  std::error_code ec;
  // Links are followed before the check, so a link inside the data folder cannot lead out of it.
  const std::string resolved = fs::weakly_canonical(fs::absolute(path), ec).string();
  // The prefix match alone would let root "/data" accept "/database/x", so the character after the
  // prefix must be a slash.
  if (ec || resolved.compare(0, canonical_root_.size(), canonical_root_) != 0 ||
      (resolved.size() > canonical_root_.size() && resolved[canonical_root_.size()] != '/'))
    throw std::invalid_argument("asset key '" + std::string(key) + "' leaves the data folder");
  return path.string();
}

bool AssetStore::Exists(std::string_view key) const { return Files::Exists(PathOf(key)); }

Asset* AssetStore::LoadAny(std::type_index type, std::string_view key, bool required) {
  const std::string normal = NormaliseKey(key);
  auto cached = cache_.find({type, normal});
  if (cached != cache_.end()) return cached->second.get();
  auto kind = kinds_.find(type);
  if (kind == kinds_.end()) throw std::logic_error("no loader for the asset kind of '" + normal + "'");
  const std::string path = PathOf(normal);
  auto bytes = Files::TryReadAll(path);
  if (!bytes) {
    if (required) throw std::runtime_error("asset '" + normal + "' not found under '" + root_ + "'");
    return nullptr;
  }
  // A loader may call back into the store, as SpriteAsset::Parse does for its texture. That can
  // add entries to both maps, which is fine because std::map insertions leave iterators valid.
  std::unique_ptr<Asset> asset = kind->second(normal, *bytes);
  asset->key = normal;
  Asset* raw = asset.get();
  // Stored only after the loader succeeds, so a missing file or a throwing loader leaves no entry
  // and the next request tries again.
  cache_[{type, normal}] = std::move(asset);
  return raw;
}

}  // namespace engine
