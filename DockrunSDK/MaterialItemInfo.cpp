/*
 * Looks up a material by name in a reflected list and loads its file through the asset store on
 * request. Nothing is loaded until GetMaterial finds a matching record.
 */
#include "DockrunSDK/MaterialItemInfo.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
    // A missing store ends here too. The search stops at the first matching name, so a later
    // record with the same name is not tried.
    if (!asset) {
      // A skin listed without its file: the caller goes on without it, the log says which entry.
      engine::Log::Error("materials '" + game_object()->name + "': material '" + m.material_name + "', key 'material': no file '" +
                         m.material + "'");
      return std::nullopt;
    }
    // The material is returned by value, so the caller's changes do not replace the one held by
    // the asset.
    return asset->material;
  }
  return std::nullopt;
}

engine::ParentFieldsReflected MaterialItemInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, materials);
  return parents;
}
