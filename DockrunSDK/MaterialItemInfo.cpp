#include "DockrunSDK/MaterialItemInfo.h"

#include "engine/assets/AssetStore.h"
#include "engine/graphics/MaterialAsset.h"

void Materials::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, material_name);
  DOCKRUN_FIELD(v, material);
}

std::optional<engine::Material> MaterialItemInfo::GetMaterial(const std::string& material_name) const {
  for (const Materials& m : materials) {
    if (m.material_name != material_name) continue;
    engine::AssetStore* store = engine::AssetStore::Current();
    const engine::MaterialAsset* asset = store ? store->TryLoad<engine::MaterialAsset>(m.material) : nullptr;
    if (!asset) return std::nullopt;
    return asset->material;
  }
  return std::nullopt;
}

engine::ParentFieldsReflected MaterialItemInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, materials);
  return parents;
}
