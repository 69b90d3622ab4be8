#pragma once
#include "engine/core/Component.h"
#include "runtime/APISystem.h"
#include "runtime/Variant.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine
class ModuleItem;

/// The hidden debug panel: opens the ad-mediation debugger and edits a free-form version text kept
/// in the settings under "debug_version_key". Reached only through the named functions of
/// "debug_system", which the module's template binds to its own controls.
class DebugSystem : public engine::Component {
 public:
  engine::Handle<engine::GameObject> debug_panel;
  engine::Handle<engine::GameObject> set_version_panel;
  /// May be absent: the version functions then show the panel without filling it.
  engine::Handle<engine::InputField> version_input;
  APIFunctionTable api_functions{"debug_system"};

  /// Takes the panels from the module's points, fills the input, hides both panels and registers
  /// the four functions under "debug_system".
  void OnLoaded(ModuleItem* module_item);
  /// Shows the debug panel.
  void OnShowDebug();
  /// Hides the debug panel, shows the version panel with the stored text.
  void OnShowSetVersion();
  /// Opens the ad-mediation debugger through the ads facade and hides the debug panel.
  void OnShowMax();
  /// Stores the input's trimmed text, then hides both panels. Without an input field it logs and
  /// stores nothing (the panels still close).
  void OnSaveVersion();
  /// The dispatcher registered for "debug_system": null for a name not in the table.
  Variant OnCameraControlSystemAPI(const std::string& function, const ContentArray& param);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
