#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Handle.h"
#include "runtime/BundleInfoSystem.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

/// A named particle effect of a stage.
struct StageParticle {
  std::string point_name;
  engine::Handle<engine::ParticleSystem> particle;
  void Reflect(engine::FieldVisitor& v);
};

/// A named image of a stage, by asset key.
struct StageTexture2D {
  std::string point_name;
  engine::AssetRef<engine::SpriteAsset> texture;
  void Reflect(engine::FieldVisitor& v);
};

/// The info on a stage's root: its named points, camera, effects and images. It creates its item
/// (item_class, normally StageItem) as soon as it is created, so a stage announces itself.
class StageItemInfo : public BundleItemInfo {
 public:
  /// The stage's own camera, if any; the game does not drive it.
  engine::Handle<engine::Camera> stage_camera;
  std::vector<StageParticle> stage_particles;
  std::vector<StageTexture2D> stage_textures;

  /// The particle of the first entry with that name (exact), or null.
  engine::ParticleSystem* GetParticle(const std::string& point_name) const;
  /// The image of the first entry with that name (exact), or null.
  engine::SpriteAsset* GetTexture2D(const std::string& point_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
};
