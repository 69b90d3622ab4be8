#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Component.h"
#include "runtime/Variant.h"

/// One icon of an icon list file: its name and its file under the list's path.
struct SpriteFileInfo {
  std::string name;
  std::string file;
  void Reflect(engine::FieldVisitor& v);
};

/// One "icon_list" configuration file: the icons of a sprite type under a key prefix.
struct SpriteFileInfoList {
  std::string type;
  std::string path;
  std::vector<SpriteFileInfo> icons;
  void Reflect(engine::FieldVisitor& v);
};

/// A cached sprite by name (an empty key caches "no sprite").
struct SpriteItem {
  std::string sprite_name;
  engine::AssetRef<engine::SpriteAsset> sprite;
  void Reflect(engine::FieldVisitor& v);
};

/// The cached sprites of one type.
struct SpriteType {
  std::string sprite_type;
  std::vector<SpriteItem> sprites;
  void Reflect(engine::FieldVisitor& v);
};

/// Icon sprites by type and name: found through the "icon_list" configuration, loaded on first
/// use and cached, a missing one cached as none.
class SpriteSystem : public engine::Component {
 public:
  static SpriteSystem* instance;

  std::vector<SpriteFileInfoList> sprite_file_list;
  std::vector<SpriteType> sprites;

  /// Replaces the icon lists with the "icon_list" configuration; param is ignored.
  void OnBuildConfigFinish(const ContentArray& param);
  /// The icon's full key (list path + "/" + file), or "" when no list has it.
  std::string GetIconFilePath(const std::string& sprite_type, const std::string& sprite_name) const;
  /// Loads the icon and caches the result (none too); none without caching when it has no key.
  /// A key that names no file logs an error naming it.
  engine::SpriteAsset* LoadSprite(const std::string& sprite_type, const std::string& sprite_name);
  /// The cached sprite (even none), else LoadSprite.
  engine::SpriteAsset* GetSprite(const std::string& sprite_type, const std::string& sprite_name);
  /// Caches the sprite in the first record of the type, appending the type when missing.
  void SetSprite(const std::string& sprite_type, const std::string& sprite_name, engine::SpriteAsset* sprite);
  /// Overwrites the first item of that name in the record, or appends one.
  static void SetSprite(SpriteType& sprite_type, const std::string& sprite_name, engine::SpriteAsset* sprite);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
