#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "presentation/UIItem.h"

namespace engine {
class InputField;
}

/// The registry of the game's UI panels: found by their object's name, shown and hidden, switched
/// with a slide, loaded from the catalogue (type "UI").
class UISystem : public engine::Component {
 public:
  static UISystem* instance;

  /// Panels in registration order, without duplicates.
  std::vector<engine::Handle<UIItem>> ui_items;

  /// Appends the panel unless it is there already.
  void RegistUI(UIItem* item);
  /// Loads the catalogue item (item_name, "UI") as a panel under this object; nothing (and no
  /// callback) when there is no such item.
  void LoadUI(const std::string& item_name, const std::function<void()>& on_load_finish = {});
  void LoadUI(const std::shared_ptr<BundleInfoItem>& item_data, const std::function<void()>& on_load_finish = {});
  /// The first panel whose object is named ui_name, or null.
  UIItem* GetUI(const std::string& ui_name) const;
  /// Shows or hides the panel named ui_name; nothing when there is no UI service or no such panel.
  static void ShowUI(const std::string& ui_name, bool shown);
  /// True if the input's text is not blank (StringUtility::IsBlank); otherwise shows panel_name with
  /// "text_title" and "btn_ok". Raises std::invalid_argument when the input or that panel is missing.
  bool IsInputOK(engine::InputField* input, const std::string& title, const std::string& panel_name);
  /// Slides ui_from out to the left and ui_to in from the right (0.3 s).
  void SwitchUI(const std::string& ui_from, const std::string& ui_to, const ParamMap& param);
  /// Slides ui_from out to the right and ui_to in from the left (0.3 s).
  void SwitchUIBack(const std::string& ui_from, const std::string& ui_to, const ParamMap& param);
  /// The general slide; x positions in screen pixels of the rectangles' pivots, duration in seconds.
  /// A panel without a recorded rectangle slides its own; one with none at all hides or shows at once.
  void SwitchUI(const std::string& ui_from, const std::string& ui_to, const ParamMap& param, float duration,
                float from_x_to, float to_x_from);
  /// True when a UI element not named in ignore_list lies under the screen position (pixels).
  bool IsPointerOverUI(engine::Vector2 mouse_position, const std::vector<std::string>& ignore_list) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
