/*
 * Turns catalogue items into module objects. A name or a tag is looked up through
 * BundleInfoSystem::instance, and each item found goes through the LoadModule overload that takes
 * an item, which has it loaded under this component's transform and recorded in module_items. That
 * instance is used without a check, so it must be set before any load. The lookups in a module's
 * own settings are linear, and the first match wins.
 */
#include "runtime/ModuleSystem.h"

ModuleSystem* ModuleSystem::instance = nullptr;

void ModuleStrings::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, string_name);
  DOCKRUN_FIELD(v, string_value);
}

std::string ModuleItemInfo::GetString(const std::string& string_name) const {
  for (const ModuleStrings& s : module_strings)
    if (s.string_name == string_name) return s.string_value;
  return "";
}

engine::TextAsset* ModuleItemInfo::GetConfigs(const std::string& config_name) const {
  for (const ModuleConfigs& c : module_configs)
    if (c.config_name == config_name) return c.config_file.Get();
  return nullptr;
}

engine::ParentFieldsReflected ModuleItemInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = BundleItemInfo::ReflectFields(v);
  DOCKRUN_FIELD(v, module_strings);
  DOCKRUN_FIELD(v, module_configs);
  return parents;
}

void ModuleSystem::Awake() { instance = this; }
void ModuleSystem::OnDestroy() {
  // Another ModuleSystem may have taken the pointer since, so only its current holder clears it.
  if (instance == this) instance = nullptr;
}

void ModuleSystem::LoadModule(const std::string& item_name, const std::function<void()>& on_load_finish) {
  auto item = BundleInfoSystem::instance->GetBundleInfoItem(item_name, "Module");
  if (!item) return;
  LoadModule(item, on_load_finish);
}

void ModuleSystem::LoadModule(const std::shared_ptr<BundleInfoItem>& item_data,
                              const std::function<void()>& on_load_finish) {
  BundleInfoSystem::instance->LoadBundleItem<ModuleItem>(item_data, module_items, transform());
  if (on_load_finish) on_load_finish();
}

void ModuleSystem::LoadModulesByTag(const std::string& module_tag, const std::function<void()>& on_load_finish) {
  // Each item loads without a callback, so on_load_finish runs once at the end, even when no item
  // has the tag.
  for (const auto& item : BundleInfoSystem::instance->GetBundleInfoItemsByTag(module_tag)) LoadModule(item);
  if (on_load_finish) on_load_finish();
}

void ModuleSystem::LoadModulesByTags(const std::vector<std::string>&, const std::function<void()>&) {}
