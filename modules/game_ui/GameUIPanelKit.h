#pragma once
// What the unlock, bonus and settings panels do alike: elements by name from the panel's
// CommonUIInfo, panels by name, messages, rewarded ads and the level loop's interstitial.
#include <functional>
#include <string>

#include "runtime/Variant.h"

class CommonUIInfo;
class UIItem;
namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace game_ui_panel_kit {

/// The panel's element table; throws naming the panel when its object has none.
CommonUIInfo& Elements(const UIItem& panel);
/// The named button; throws naming the panel and the button when it is missing.
engine::Button* ButtonOf(const UIItem& panel, const std::string& name);
/// The named point; throws naming the panel and the point when it is missing.
engine::Transform* PointOf(const UIItem& panel, const std::string& name);
/// Calls on_click on every click of the button, while the panel lives.
void OnClick(UIItem& panel, const std::string& button, std::function<void()> on_click);
/// Shows or hides the panel of that name (nothing when there is none).
void ShowPanel(const std::string& name, bool shown);
/// Sends a message (nothing without a bus).
void Send(const std::string& msg, const ContentArray& content);
/// Asks for a rewarded ad with no close action; nothing happens when none is ready.
void ShowRewardAd(std::function<void()> on_complete, std::function<void()> on_failed);
/// The level loop's interstitial between levels (paced after a win when is_interval).
void ShowInterstitialAd(bool is_interval);
/// Calls a named function; null when the system is missing.
Variant Call(const std::string& system, const std::string& function, const ContentArray& param);
/// Pop-in: the scale grows from `from` to its resting value over d seconds while a punch of +p
/// (0.1 s, 10 swings, elasticity 1) runs, on scaled time.
void PopIn(engine::Transform* t, float d, float p, float from);
/// Fades the loading cover over the screen.
void LoadCoverFadeOut();

}  // namespace game_ui_panel_kit
