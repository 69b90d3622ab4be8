/*
 * Resolves icon sprites in two stages: configuration lists turn a type and name into an asset key,
 * and a cache of records per type keeps what was loaded. GetSprite asks the cache first and falls
 * back to LoadSprite, which builds the key, loads the asset and stores the outcome through
 * SetSprite. The lists arrive by message once the configuration is built, so until then an
 * uncached icon resolves to null. The cache is reflected as component data, while the lists are
 * not.
 */
#include "presentation/SpriteSystem.h"

#include "engine/core/Log.h"
#include "runtime/ConfigSystem.h"
#include "runtime/MsgSystem.h"

SpriteSystem* SpriteSystem::instance = nullptr;

void SpriteFileInfo::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, file);
}

void SpriteFileInfoList::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, type);
  DOCKRUN_FIELD(v, path);
  DOCKRUN_FIELD(v, icons);
}

void SpriteItem::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, sprite_name);
  DOCKRUN_FIELD(v, sprite);
}

void SpriteType::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, sprite_type);
  DOCKRUN_FIELD(v, sprites);
}

void SpriteSystem::Awake() { instance = this; }

void SpriteSystem::Start() {
  if (MsgSystem::instance)
    MsgSystem::instance->RegistMsgAction(MsgString::build_all_config_finish,
                                         MakeCallback(this, &SpriteSystem::OnBuildConfigFinish), "", 0);
}

// The callback is rebuilt from the same object and method as in Start so that the removal can
// match it; left registered, it would refer to a destroyed component.
void SpriteSystem::OnDestroy() {
  if (MsgSystem::instance)
    MsgSystem::instance->RemoveMsgAction(MsgString::build_all_config_finish,
                                         MakeCallback(this, &SpriteSystem::OnBuildConfigFinish));
  if (instance == this) instance = nullptr;
}

void SpriteSystem::OnBuildConfigFinish(const ContentArray&) {
  // This replaces the lists but leaves the cache alone, so sprites cached earlier are still
  // answered from it.
  sprite_file_list = ConfigSystem::instance->BuildConfig<SpriteFileInfoList>("icon_list");
}

std::string SpriteSystem::GetIconFilePath(const std::string& sprite_type, const std::string& sprite_name) const {
  for (const SpriteFileInfoList& list : sprite_file_list) {
    // Several lists may share a type, so a miss in one moves on to the next. A path "icons/ui" and
    // a file "gold.png" give "icons/ui/gold.png".
    if (list.type != sprite_type) continue;
    for (const SpriteFileInfo& icon : list.icons)
      if (icon.name == sprite_name) return list.path + "/" + icon.file;
  }
  return "";
}

engine::SpriteAsset* SpriteSystem::LoadSprite(const std::string& sprite_type, const std::string& sprite_name) {
  const std::string key = GetIconFilePath(sprite_type, sprite_name);
  // An unknown icon is not cached, so it can still be found after the lists arrive.
  if (key.empty()) return nullptr;
  engine::AssetStore* store = engine::AssetStore::Current();
  engine::SpriteAsset* sprite = store ? store->TryLoad<engine::SpriteAsset>(key) : nullptr;
  if (!sprite)
    engine::Log::Error("sprite '" + key + "' not found (icon \"" + sprite_name + "\" of \"" + sprite_type + "\")");
  // A failed load is stored as well, so later GetSprite calls return null without loading or
  // logging again.
  SetSprite(sprite_type, sprite_name, sprite);
  return sprite;
}

engine::SpriteAsset* SpriteSystem::GetSprite(const std::string& sprite_type, const std::string& sprite_name) {
  for (const SpriteType& type : sprites) {
    if (type.sprite_type != sprite_type) continue;
    for (const SpriteItem& item : type.sprites)
      if (item.sprite_name == sprite_name) return item.sprite.Get();
    break;  // only the first record of a type counts
  }
  return LoadSprite(sprite_type, sprite_name);
}

void SpriteSystem::SetSprite(const std::string& sprite_type, const std::string& sprite_name,
                             engine::SpriteAsset* sprite) {
  for (SpriteType& type : sprites)
    if (type.sprite_type == sprite_type) return SetSprite(type, sprite_name, sprite);
  sprites.push_back(SpriteType{sprite_type, {}});
  // The reference is taken after push_back, which may move the records to new storage.
  SetSprite(sprites.back(), sprite_name, sprite);
}

void SpriteSystem::SetSprite(SpriteType& sprite_type, const std::string& sprite_name, engine::SpriteAsset* sprite) {
  const std::string key = sprite ? sprite->key : std::string();
  for (SpriteItem& item : sprite_type.sprites)
    if (item.sprite_name == sprite_name) {
      item.sprite.key = key;
      return;
    }
  sprite_type.sprites.push_back(SpriteItem{sprite_name, {key}});
}

engine::ParentFieldsReflected SpriteSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sprites);
  return parents;
}
