#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/CommonInfo.h"
#include "runtime/BundleInfoSystem.h"

/// A loadable module: a BundleItem whose OnLoaded is called once by the module system.
class ModuleItem : public BundleItem {};

/// A named text setting of a module.
struct ModuleStrings {
  std::string string_name;
  std::string string_value;
  void Reflect(engine::FieldVisitor& v);
};

/// A named JSON text asset of a module.
using ModuleConfigs = Configs;

/// The settings carrier on a module template's root.
class ModuleItemInfo : public BundleItemInfo {
 public:
  std::vector<ModuleStrings> module_strings;
  std::vector<ModuleConfigs> module_configs;
  /// The value of the first setting with that name (exact), "" if there is none.
  std::string GetString(const std::string& string_name) const;
  /// The text asset of the first config with that name, or null.
  engine::TextAsset* GetConfigs(const std::string& config_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// Loads modules from the catalogue (type "Module") as children of its own object, synchronously:
/// a module's OnLoaded has run when LoadModule returns.
class ModuleSystem : public engine::Component {
 public:
  static ModuleSystem* instance;

  /// Every loaded module in load order; an empty entry where a template made no module.
  std::vector<engine::Handle<ModuleItem>> module_items;

  /// Loads the catalogue item of that name and type "Module"; nothing happens (and no callback) if absent.
  void LoadModule(const std::string& item_name, const std::function<void()>& on_load_finish = {});
  /// Loads a catalogue item as a module, then calls on_load_finish.
  void LoadModule(const std::shared_ptr<BundleInfoItem>& item_data, const std::function<void()>& on_load_finish = {});
  /// Loads every item whose tags contain module_tag (whatever its type), then calls on_load_finish.
  void LoadModulesByTag(const std::string& module_tag, const std::function<void()>& on_load_finish = {});
  /// Kept for callers of the interface; loads nothing.
  void LoadModulesByTags(const std::vector<std::string>& module_tags, const std::function<void()>& on_load_finish = {});

 protected:
  void Awake() override;
  void OnDestroy() override;
};
