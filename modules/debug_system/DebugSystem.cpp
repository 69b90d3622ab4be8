/*
 * Runs two panels, a debug menu and a version editor, through four named functions. Loading finds
 * the panels and the input field by point name, hides both panels and fills the function table
 * before registering the dispatcher. The version text passes between the input field and the
 * settings store, which must exist whenever there is an input field. Missing panels are tolerated,
 * while a missing APISystem stops the load.
 */
#include "modules/debug_system/DebugSystem.h"

#include <stdexcept>

#include "ads_behavior/AdsSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "modules/debug_system/DebugSystemNames.h"
#include "runtime/ModuleSystem.h"
#include "runtime/StringUtility.h"

using Names = DebugSystemNames;

namespace {
void SetActive(const engine::Handle<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

// The version text lives in the platform's settings store, which every running engine has.
engine::SettingsStore& VersionSettings() {
  engine::SettingsStore* store = engine::SettingsStore::Current();
  if (!store) throw std::logic_error("debug panel: no settings store (start the engine first)");
  return *store;
}
}  // namespace

engine::ParentFieldsReflected DebugSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, debug_panel);
  DOCKRUN_FIELD(v, set_version_panel);
  DOCKRUN_FIELD(v, version_input);
  return parents;
}

void DebugSystem::OnLoaded(ModuleItem* module_item) {
  BundleItemInfo* info = module_item ? module_item->item_info.Get() : nullptr;
  // Null when the module has no item info or the point is missing, so the handles made from it are
  // simply empty.
  const auto point = [info](const char* name) -> engine::GameObject* {
    engine::Transform* t = info ? info->GetPoint(name) : nullptr;
    return t ? t->game_object() : nullptr;
  };
  debug_panel = engine::Handle<engine::GameObject>(point(Names::debug_panel));
  set_version_panel = engine::Handle<engine::GameObject>(point(Names::set_version_panel));
  engine::GameObject* input = point(Names::version_input);
  version_input = engine::Handle<engine::InputField>(input ? input->GetComponent<engine::InputField>() : nullptr);
  if (version_input) version_input->SetText(VersionSettings().GetString(Names::debug_version_key));
  SetActive(debug_panel, false);
  SetActive(set_version_panel, false);
  // Wraps a member function without parameters as a table entry: the arguments are ignored and an
  // empty Variant is returned.
  const auto call = [this](void (DebugSystem::*op)()) {
    return [this, op](const ContentArray&) {
      (this->*op)();
      return Variant();
    };
  };
  api_functions.Add(Names::show_debug, call(&DebugSystem::OnShowDebug));
  api_functions.Add(Names::show_set_version, call(&DebugSystem::OnShowSetVersion));
  api_functions.Add(Names::show_max, call(&DebugSystem::OnShowMax));
  api_functions.Add(Names::save_version, call(&DebugSystem::OnSaveVersion));
  if (!APISystem::instance) throw std::logic_error("debug_system: no APISystem to register with");
  // The dispatcher can be called after this component is gone; the handle then yields null and the
  // caller gets an empty Variant.
  engine::Handle<DebugSystem> self(this);
  APISystem::instance->RegistAPI(Names::system, [self](const std::string& function, const ContentArray& param) {
    DebugSystem* s = self.Get();
    return s ? s->OnCameraControlSystemAPI(function, param) : Variant();
  });
}

// Despite its name, this serves the debug panel's table.
Variant DebugSystem::OnCameraControlSystemAPI(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

void DebugSystem::OnShowDebug() { SetActive(debug_panel, true); }

void DebugSystem::OnShowSetVersion() {
  SetActive(debug_panel, false);
  SetActive(set_version_panel, true);
  // Reloading on every opening discards an edit that was typed but not saved.
  if (version_input) version_input->SetText(VersionSettings().GetString(Names::debug_version_key));
}

void DebugSystem::OnShowMax() {
  // Without an ads system nothing opens, but the panel still closes.
  if (AdsSystem::instance) AdsSystem::instance->ShowDebug(mediation_item_name);
  SetActive(debug_panel, false);
}

void DebugSystem::OnSaveVersion() {
  if (version_input) {
    // Trimmed so that blanks around the typed text do not become part of the stored version.
    VersionSettings().SetString(Names::debug_version_key,
                                                       StringUtility::Trim(version_input->text()));
  } else {
    engine::Log::Warning("debug_system: save_version without a version input field; nothing stored");
  }
  SetActive(debug_panel, false);
  SetActive(set_version_panel, false);
}
