// A catalogue file as the catalogue reads it: the file's record, its items joined onto its path,
// the lookups by name, type and tag, and each item's key checked against the data root.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "runtime/BundleInfoSystem.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine& bare = fuzz::FuzzEngine::Bare();
  static BundleInfoSystem* catalogue = bare.engine().world().CreateGameObject("catalogue")->AddComponent<BundleInfoSystem>();
  std::shared_ptr<BundleData> file;
  try {
    file = std::make_shared<BundleData>(
        engine::ParseJson<BundleData>(std::string_view(reinterpret_cast<const char*>(data), size), "catalogue/fuzz.json"));
    catalogue->ReadBundleData(file);
  } catch (const std::runtime_error&) {
    return 0;
  }
  engine::AssetStore& store = *engine::AssetStore::Current();
  for (const auto& [item, from] : catalogue->bundle_items) {
    catalogue->GetBundleInfoItem(item->name, item->type);
    catalogue->GetBundleInfoItemsByType(item->type);
    catalogue->GetBundleInfoItemsByName(item->name);
    try {
      if (item->tags)
        for (const std::string& tag : *item->tags) catalogue->GetBundleInfoItemsByTag(tag);
      catalogue->GetBundleInfoItemsByTag("fuzz");
    } catch (const std::runtime_error&) {
      // an item with null tags is named when tags are searched
    }
    catalogue->LoadItemAOT(item);
    try {
      store.Exists(item->data);
    } catch (const std::invalid_argument&) {
      // a key leaving the data root is refused by name
    }
  }
  catalogue->bundle_items.clear();
  catalogue->last_load_item.reset();
  return 0;
}
