/*
 * Gives panels shared helpers for button clicks, showing other panels, ads and the loading cover,
 * tolerating an absent level system or load canvas.
 */
#include "modules/game_ui/GameUIPanelKit.h"

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "modules/level_system/LevelSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "presentation/UISystem.h"

namespace game_ui_panel_kit {

void OnClick(UIItem& panel, const std::string& button, std::function<void()> on_click) {
  engine::Handle<UIItem> self(&panel);
  ButtonOf(panel, button)->on_click.AddListener([self, on_click = std::move(on_click)] {
    // The button can outlive the panel, so the callback runs only while the handle still resolves.
    if (self.Get()) on_click();
  });
}

void ShowPanel(const std::string& name, bool shown) { UISystem::ShowUI(name, shown); }

void ShowInterstitialAd(bool is_interval) {
  if (LevelSystem::instance) {
    LevelSystem::instance->ShowInterstitialAd(is_interval);
    return;
  }
  // Without a level system the request is only logged, which keeps it visible on a bare scene.
  engine::Log::Info(std::string("ShowInterstitialAd(") + (is_interval ? "true" : "false") + ")");
}

void LoadCoverFadeOut() {
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeOut();
}

}  // namespace game_ui_panel_kit
