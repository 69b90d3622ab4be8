#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"

/// One named sprite: a name and the key of its image file.
struct Sprites {
  std::string sprite_name;
  engine::AssetRef<engine::SpriteAsset> sprite;
  void Reflect(engine::FieldVisitor& v);
};

/// A name-to-sprite list on a template (the victory panel takes its vehicle pictures from one).
class SpriteItemInfo : public engine::Component {
 public:
  std::vector<Sprites> sprites;
  /// The sprite of the first record whose name equals sprite_name exactly; null when there is no
  /// such record or its file is missing (logged as an error naming the record and the file; a bad
  /// file raises naming its key).
  engine::SpriteAsset* GetSprite(const std::string& sprite_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
