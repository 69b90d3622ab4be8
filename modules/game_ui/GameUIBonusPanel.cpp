/*
 * Offers a reward for watching an ad or a way past it, and lets one choice through each time the
 * panel is enabled. Play asks for an ad and grants the reward only in the success callback; Miss
 * moves to the next level at once. Both end up sending the reset message. The flag chosen_ is
 * shared by both paths and cleared in OnEnable.
 */
#include "modules/game_ui/GameUIBonusPanel.h"

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUIPanelKit.h"
#include "modules/game_ui/GameUIPanelNames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace kit = game_ui_panel_kit;
namespace names = game_ui_panel_names;

void GameUIBonusPanel::OnLoaded() {
  kit::Elements(*this).GetText("text_get");  // static content; looked up as the panel's own text
  kit::OnClick(*this, "btn_play", [this] { OnClickPlay(); });
  kit::OnClick(*this, "btn_miss", [this] { OnClickMiss(); });
  HideItem();
  if (UISystem::instance) UISystem::instance->RegistUI(this);
  if (MsgSystem::instance)
    RegistReceiver(*MsgSystem::instance, GameUINames::game_ui_on_show_bonus_panel, this, &GameUIBonusPanel::BonusPanelPrinter);
}

void GameUIBonusPanel::OnEnable() { chosen_ = false; }

void GameUIBonusPanel::OnDestroy() {
  if (MsgSystem::instance)
    RemoveReceiver(*MsgSystem::instance, GameUINames::game_ui_on_show_bonus_panel, this, &GameUIBonusPanel::BonusPanelPrinter);
}

void GameUIBonusPanel::BonusPanelPrinter() {
  CommonUIInfo& e = kit::Elements(*this);
  for (const char* image : {"image_title", "image_title_bg"})
    if (engine::Image* i = e.GetImage(image)) kit::PopIn(i->game_object()->transform(), 0.4f, 1.2f, 1.0f);
  for (const char* button : {"btn_play", "btn_miss"})
    if (engine::Button* b = e.GetButton(button)) kit::PopIn(b->game_object()->transform(), 0.1f, 0.5f, 1.0f);
}

void GameUIBonusPanel::OnClickPlay() {
  // chosen_ is only read here, not set: the ad may still fail, and both buttons must then keep
  // working.
  if (chosen_) return;
  // The ad's outcome can arrive after the panel is destroyed; the handle then yields null and
  // nothing is granted.
  engine::Handle<GameUIBonusPanel> self(this);
  kit::ShowRewardAd([self] { if (auto* p = self.Get()) p->OnClickPlayLogic(); },
                    [self] { if (auto* p = self.Get()) p->OnClickPlayFail(); });
}

void GameUIBonusPanel::OnClickPlayFail() {
  if (engine::Transform* ash = kit::Elements(*this).GetPoint("btn_ash")) ash->game_object()->SetActive(true);
}

void GameUIBonusPanel::OnClickPlayLogic() {
  // Checked again because Miss, or an earlier ad's success, may have settled the choice while this
  // ad was pending; the reward is then not counted twice.
  if (chosen_) return;
  chosen_ = true;
  if (DockrunSaveSystem* save = DockrunSaveSystem::instance) {
    save->reward_times += 1;
    save->rwtype = names::kRwTypeLevelReward;
  }
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->AD_Reward();
  kit::ShowPanel(names::kBonusPanel, false);
  for (const char* panel : {names::kHomePanel, names::kGamePanel, names::kControlsPanel}) kit::ShowPanel(panel, true);
  Send(GameUINames::game_ui_on_reset_game);
}

void GameUIBonusPanel::OnClickMiss() {
  if (chosen_) return;
  chosen_ = true;
  Call(LevelSystemNames::into_next_level);
  // Undoes what a failed ad showed, so the next offer starts without it.
  if (engine::Transform* ash = kit::Elements(*this).GetPoint("btn_ash")) ash->game_object()->SetActive(false);
  Send(GameUINames::game_ui_on_reset_game);
  // The level change does not hide it on its own; the next level must not start under it.
  HideItem();
}
