/*
 * Merges the physics world's named layers into a list of name and mask pairs when the component
 * awakes, then answers mask lookups by scanning that list in order. Entries already present stay
 * in front, so they win over the table for the same name. A lookup made before Awake sees just
 * those entries.
 */
#include "presentation/LayerSystem.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

LayerSystem* LayerSystem::instance = nullptr;

void LayerData::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, layer);
}

void LayerSystem::Awake() {
  instance = this;
  // The layer table is the one source of layer names; the scene object only adds or overrides.
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (!world) return;
  for (int i = 0; i < engine::PhysicsLayers::kCount; ++i) {
    const std::string& name = world->layers().LayerToName(i);
    if (name.empty()) continue;
    // Layer 3 gets the mask 8 (1 shifted left by 3); the unsigned shift keeps bit 31 well defined.
    if (std::none_of(layers.begin(), layers.end(), [&](const LayerData& d) { return d.name == name; }))
      layers.push_back(LayerData{name, static_cast<int32_t>(1u << i)});
  }
}

void LayerSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

uint32_t LayerSystem::GetLayer(const std::string& layer_name) const {
  for (const LayerData& d : layers)
    if (d.name == layer_name) return static_cast<uint32_t>(d.layer);
  return static_cast<uint32_t>(layer_default);
}

engine::ParentFieldsReflected LayerSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, layer_default);
  DOCKRUN_FIELD(v, layers);
  return parents;
}
