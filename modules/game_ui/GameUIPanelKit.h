#pragma once
// What the unlock, bonus and settings panels do alike: elements by name from the panel's
// CommonUIInfo, panels by name, messages, rewarded ads and the level loop's interstitial.
#include <functional>
#include <string>

#include "modules/game_ui/GameUIPanelParts.h"

class CommonUIInfo;
class UIItem;
namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace game_ui_panel_kit {

// The element lookups, the rewarded ad and the pop-in are the shell's (messages and calls go
// through runtime/WireCalls.h).
using game_ui::ButtonOf;
using game_ui::Elements;
using game_ui::ShowRewardAd;
/// The named point; throws naming the panel and the point when it is missing.
inline engine::Transform* PointOf(const UIItem& panel, const std::string& name) { return game_ui::Point(panel, name); }
/// The shell's pop-in outside a sequence, growing from `from`; nothing for a missing transform.
inline void PopIn(engine::Transform* t, float d, float p, float from) {
  if (t) game_ui::PopIn(t, d, p, nullptr, from);
}

/// Calls on_click on every click of the button, while the panel lives.
void OnClick(UIItem& panel, const std::string& button, std::function<void()> on_click);
/// Shows or hides the panel of that name (nothing when there is none).
void ShowPanel(const std::string& name, bool shown);
/// The level loop's interstitial between levels (paced after a win when is_interval).
void ShowInterstitialAd(bool is_interval);
/// Fades the loading cover over the screen.
void LoadCoverFadeOut();

}  // namespace game_ui_panel_kit
