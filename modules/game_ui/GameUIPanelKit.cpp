#include "modules/game_ui/GameUIPanelKit.h"

#include <stdexcept>

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "ads_behavior/AdsSystem.h"
#include "modules/level_system/LevelSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/MsgSystem.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace game_ui_panel_kit {

CommonUIInfo& Elements(const UIItem& panel) {
  auto* info = panel.game_object()->GetComponent<CommonUIInfo>();
  if (!info) throw std::runtime_error("panel '" + panel.game_object()->name + "' has no CommonUIInfo");
  return *info;
}

engine::Button* ButtonOf(const UIItem& panel, const std::string& name) {
  engine::Button* b = Elements(panel).GetButton(name);
  if (!b) throw std::runtime_error("panel '" + panel.game_object()->name + "' has no button '" + name + "'");
  return b;
}

engine::Transform* PointOf(const UIItem& panel, const std::string& name) {
  engine::Transform* t = Elements(panel).GetPoint(name);
  if (!t) throw std::runtime_error("panel '" + panel.game_object()->name + "' has no point '" + name + "'");
  return t;
}

void OnClick(UIItem& panel, const std::string& button, std::function<void()> on_click) {
  engine::Handle<UIItem> self(&panel);
  ButtonOf(panel, button)->on_click.AddListener([self, on_click = std::move(on_click)] {
    if (self.Get()) on_click();
  });
}

void ShowPanel(const std::string& name, bool shown) {
  UIItem* panel = UISystem::instance ? UISystem::instance->GetUI(name) : nullptr;
  if (!panel) return;
  if (shown)
    panel->ShowItem();
  else
    panel->HideItem();
}

void Send(const std::string& msg, const ContentArray& content) {
  if (MsgSystem::instance) MsgSystem::instance->SendMsg(msg, content);
}

Variant Call(const std::string& system, const std::string& function, const ContentArray& param) {
  return APISystem::instance ? APISystem::instance->CallAPI(system, function, param) : Variant();
}

// MERGE(game_ui): the shell's PopIn (GameUIPanelParts) is the same animation.
void PopIn(engine::Transform* t, float d, float p, float from) {
  if (!t) return;
  if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(t, true);
  const engine::Vector3 rest = t->local_scale();
  t->SetLocalScale(engine::Vector3{from, from, from});
  engine::Tweens::Scale(t, rest, d);
  engine::Tweens::PunchScale(t, engine::Vector3{p, p, p}, 0.1f, 10, 1.0f);
}

// MERGE(game_ui): the shell's ShowRewardAd (GameUIPanelParts) names the mediation item.
void ShowRewardAd(std::function<void()> on_complete, std::function<void()> on_failed) {
  if (!AdsSystem::instance) return;
  AdsSystem::instance->ShowRewardAd(AdsAction::Of(std::move(on_complete)), AdsAction::Of(std::move(on_failed)), AdsAction(),
                                    mediation_item_name);
}

void ShowInterstitialAd(bool is_interval) {
  if (LevelSystem::instance) {
    LevelSystem::instance->ShowInterstitialAd(is_interval);
    return;
  }
  engine::Log::Info(std::string("ShowInterstitialAd(") + (is_interval ? "true" : "false") + ")");
}

void LoadCoverFadeOut() {
  if (DockrunLoadCanvasSystem::instance) DockrunLoadCanvasSystem::instance->FadeOut();
}

}  // namespace game_ui_panel_kit
