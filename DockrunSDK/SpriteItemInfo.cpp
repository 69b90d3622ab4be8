#include "DockrunSDK/SpriteItemInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void Sprites::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, sprite_name);
  DOCKRUN_FIELD(v, sprite);
}

engine::SpriteAsset* SpriteItemInfo::GetSprite(const std::string& sprite_name) const {
  for (const Sprites& s : sprites) {
    if (s.sprite_name != sprite_name) continue;
    engine::SpriteAsset* sprite = s.sprite.Get();
    // A picture listed without its file: the caller keeps what it shows, the log says which entry.
    if (!sprite)
      engine::Log::Error("sprites '" + game_object()->name + "': sprite '" + s.sprite_name + "', key 'sprite': no file '" +
                         s.sprite.key + "'");
    return sprite;
  }
  return nullptr;
}

engine::ParentFieldsReflected SpriteItemInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sprites);
  return parents;
}
