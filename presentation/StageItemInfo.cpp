/*
 * Answers lookups of a stage's effects and images by point name and starts the stage's
 * announcement when the component awakes.
 */
#include "presentation/StageItemInfo.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/ParticleSystem.h"

void StageParticle::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, point_name);
  DOCKRUN_FIELD(v, particle);
}

void StageTexture2D::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, point_name);
  DOCKRUN_FIELD(v, texture);
}

// The search ends at the first matching name, so a later duplicate is never tried, even when the
// first entry's handle resolves to null. A null result therefore does not prove that the name is
// absent.
engine::ParticleSystem* StageItemInfo::GetParticle(const std::string& point_name) const {
  for (const StageParticle& p : stage_particles)
    if (p.point_name == point_name) return p.particle.Get();
  return nullptr;
}

engine::SpriteAsset* StageItemInfo::GetTexture2D(const std::string& point_name) const {
  for (const StageTexture2D& t : stage_textures)
    if (t.point_name == point_name) return t.texture.Get();
  return nullptr;
}

void StageItemInfo::Awake() { OnLoaded(); }

engine::ParentFieldsReflected StageItemInfo::ReflectFields(engine::FieldVisitor& v) {
  // The base fields are visited before the stage's own.
  const auto parents = BundleItemInfo::ReflectFields(v);
  DOCKRUN_FIELD(v, stage_camera);
  DOCKRUN_FIELD(v, stage_particles);
  DOCKRUN_FIELD(v, stage_textures);
  return parents;
}
