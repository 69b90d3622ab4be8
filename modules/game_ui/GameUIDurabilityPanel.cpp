/*
 * Decides at the end of each level intro whether to offer an extra durability point, and pays it
 * out after a rewarded ad. Win and defeat messages only set flags; ShowUI reads them when the
 * intro-end message from GameUIHomePanel arrives. The ad's two callbacks lead to BloodVolumeUP,
 * which grants the point, or to ClickAdvFailed, which just closes the panel.
 */
#include "modules/game_ui/GameUIDurabilityPanel.h"

#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUILinks.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

using names = GameUINames;

void GameUIDurabilityPanel::OnLoaded() {
  have_durability = false;
  if (!UISystem::instance) throw std::logic_error("durability panel: no UISystem to register with");
  UISystem::instance->RegistUI(this);
  game_ui::Listen(this, names::game_ui_after_animation_end, &GameUIDurabilityPanel::ShowUI);
  game_ui::Listen(this, TruckGameLogicNames::game_win, &GameUIDurabilityPanel::GameWin);
  game_ui::Listen(this, LevelSystemNames::game_defeat, &GameUIDurabilityPanel::GameDefeat);
  image_defeat = game_ui::Point(*this, "image_defeat");
  box_tips = game_ui::Point(*this, "box_tips");
  btn_loading = game_ui::Point(*this, "btn_loading");
  btn_get = game_ui::ButtonOf(*this, "btn_get");
  btn_ignore = game_ui::ButtonOf(*this, "btn_ignore");
  game_ui::OnClick(btn_get.Get(), this, &GameUIDurabilityPanel::OnClickAdv);
  game_ui::OnClick(btn_ignore.Get(), this, &GameUIDurabilityPanel::ClickAdvFailed);
  is_first = false;
}

void GameUIDurabilityPanel::ShowUI() {
  have_durability = false;
  // After a defeat the first intro end only sets is_first and returns; the second and later ones
  // show the offer. GameDefeat leaves is_first alone, so further defeats do not restart the count,
  // and only GameWin clears both flags.
  if (is_fail) {
    if (!is_first) {
      is_first = true;
      return;
    }
    btn_loading->game_object()->SetActive(false);
    ShowItem();
    game_ui::Report(&DockrunReportSystem::ProgressDurability);
    Animate();
    return;
  }
  if (DockrunSaveSystem::instance && DockrunSaveSystem::instance->level_id == 3) game_ui_links::OpenRatingRequestOnce();
}

void GameUIDurabilityPanel::Animate() {
  game_ui::StopAnimations(*this);
  engine::Sequence& seq = engine::Tweens::MakeSequence();
  seq.SetTarget(game_object());
  engine::Transform* badge = image_defeat.Get();
  engine::Transform* tips = box_tips.Get();
  // Both rest scales must be taken before the zeroing below, since they are the end values of the
  // tweens.
  const engine::Vector3 badge_rest = badge->local_scale();
  const engine::Vector3 tips_rest = tips->local_scale();
  badge->SetLocalScale({0, 0, 0});
  tips->SetLocalScale({0, 0, 0});
  seq.Append(engine::Tweens::Scale(badge, badge_rest, 0.4f));
  seq.Join(engine::Tweens::Scale(tips, tips_rest, 0.4f));
  game_ui::PopIn(btn_get->transform(), 0.1f, 0.5f, &seq);
  game_ui::PopIn(btn_ignore->transform(), 0.1f, 0.5f, &seq);
}

void GameUIDurabilityPanel::GameWin() {
  have_durability = false;
  is_fail = false;
  is_first = false;
}

void GameUIDurabilityPanel::GameDefeat() {
  have_durability = false;
  is_fail = true;
}

void GameUIDurabilityPanel::OnClickAdv() {
  // The loading mark appears only if no ad is ready at the click; ShowUI switches it off before
  // the next offer.
  if (!game_ui::IsRewardAdReady()) btn_loading->game_object()->SetActive(true);
  engine::Handle<GameUIDurabilityPanel> self(this);
  game_ui::ShowRewardAd(
      [self] {
        if (GameUIDurabilityPanel* p = self.Get()) p->BloodVolumeUP();
      },
      [self] {
        if (GameUIDurabilityPanel* p = self.Get()) p->ClickAdvFailed();
      });
}

// Serves both the ignore button and a failed ad, so neither changes the durability or the flags.
void GameUIDurabilityPanel::ClickAdvFailed() { game_ui::HidePanel(names::durability_panel); }

void GameUIDurabilityPanel::BloodVolumeUP() {
  // Pays once per offer: a second reward callback finds the flag set and stops here. ShowUI,
  // GameWin and GameDefeat clear it again.
  if (have_durability) return;
  have_durability = true;
  Call(LevelSystemNames::hurt_up, 1);
  // The call above raises the level system's own value; this message updates the displays.
  // GameUIGamePanel adds the point to its hearts and GameUIHomePanel to its number, so dropping
  // either line would leave the two out of step.
  Send(names::level_system_hurt_up, 1);
  if (DockrunSaveSystem* save = DockrunSaveSystem::instance) {
    save->reward_times += 1;
    save->rwtype = "durability";
  }
  game_ui::Report(&DockrunReportSystem::AD_Reward);
  game_ui::HidePanel(names::durability_panel);
}
