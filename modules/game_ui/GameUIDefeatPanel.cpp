/*
 * Runs the screen of a lost level from its message to the player's choice. The show message starts
 * DefeatPanelPrinter, which picks the text for the cause, plays the entrance and stamps the end
 * time in the shared save record. Retry resets the level without waiting for any callback, while
 * Revive goes on only from the ad's reward callback. Both return to play through BackToPlay and
 * then tell the other panels by message. A UISystem must exist before the panel loads, or OnLoaded
 * throws.
 */
#include "modules/game_ui/GameUIDefeatPanel.h"

#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUILinks.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

using names = GameUINames;

void GameUIDefeatPanel::OnLoaded() {
  text_live = game_ui::TextOf(*this, "text_live");
  text_time = game_ui::TextOf(*this, "text_time");
  game_ui::OnClick(game_ui::ButtonOf(*this, "btn_retry"), this, &GameUIDefeatPanel::OnClickRetry);
  game_ui::OnClick(game_ui::ButtonOf(*this, "btn_revive"), this, &GameUIDefeatPanel::OnClickRevive);
  HideItem();
  if (!UISystem::instance) throw std::logic_error("defeat panel: no UISystem to register with");
  UISystem::instance->RegistUI(this);
  game_ui::Listen(this, names::game_ui_on_show_def_panel, &GameUIDefeatPanel::DefeatPanelPrinter);
}

void GameUIDefeatPanel::DefeatPanelPrinter() {
  const std::vector<engine::Text*> texts = game_ui::TextsUnder(game_ui::Point(*this, "box_tips"));
  game_ui::StopAnimations(*this);
  game_ui::PopIn(game_ui::Point(*this, "image_defeat"), 0.4f, 1.2f);
  engine::Sequence& seq = engine::Tweens::MakeSequence();
  seq.SetTarget(game_object());
  // A true answer selects the time-out text, a false one the wreck text. Each branch also switches
  // the other text off, because the same panel object is shown again for later defeats and may
  // still carry the last cause.
  if (Call(LevelSystemNames::get_defeat_type)) {
    text_live->game_object()->SetActive(false);
    text_time->game_object()->SetActive(true);
    // The size checks let a template with fewer texts under box_tips skip this tween instead of
    // reading past the end of the vector.
    if (texts.size() > 1) seq.Append(engine::Tweens::Scale(texts[1]->transform(), 1.0f, 0.5f));
  } else {
    text_live->game_object()->SetActive(true);
    text_time->game_object()->SetActive(false);
    if (!texts.empty()) {
      engine::Transform* wreck = texts[0]->transform();
      // The scale is read before it is zeroed because it is the value the tween grows back to;
      // read afterwards it would be 0 and the text would stay invisible.
      const engine::Vector3 rest = wreck->local_scale();
      wreck->SetLocalScale({0, 0, 0});
      seq.Append(engine::Tweens::Scale(wreck, rest, 0.5f));
    }
  }
  game_ui::PopIn(game_ui::ButtonOf(*this, "btn_revive")->transform(), 0.1f, 0.5f, &seq);
  game_ui::PopIn(game_ui::ButtonOf(*this, "btn_retry")->transform(), 0.1f, 0.5f, &seq);
  DockrunSaveSystem& save = game_ui::Save("defeat panel");
  save.star = 0;
  // Pairs with game_length, which Retry and Revive stamp on the return to play: back at 100 s and
  // lost at 130 s leaves 100 and 130 in the record.
  save.game_length_end = engine::Time::time();
}

void GameUIDefeatPanel::BackToPlay() {
  game_ui::HidePanel(names::defeat_panel);
  game_ui::ShowPanel(names::home_panel);
  game_ui::ShowPanel(names::game_panel);
  game_ui::ShowPanel(names::truck_control_ui);
}

void GameUIDefeatPanel::OnClickRetry() {
  DockrunSaveSystem& save = game_ui::Save("defeat panel");
  save.game_num += 1;
  game_ui_links::ShowInterstitialAd(false);
  Call(LevelSystemNames::reset_level);
  BackToPlay();
  // GameUIGamePanel answers this by hiding its top box, re-arming its fade and showing the level
  // strip again.
  Send(names::game_ui_on_reset_game);
  save.SaveData();
  save.retry_num += 1;
  save.next_level_status = "retry";
  save.game_length = engine::Time::time();
  // Clears the mark OnClickReviveFail switched on, so a failed ad does not show on the next
  // defeat.
  game_ui::Point(*this, "btn_ash")->game_object()->SetActive(false);
  save.click_button = "retry";
  game_ui::Report(&DockrunReportSystem::ProgressFinish);
}

void GameUIDefeatPanel::OnClickRevive() {
  game_ui::Save("defeat panel").game_num += 1;
  // The ad reports back later, when the panel may be gone; the handle then yields null and the
  // callback does nothing.
  engine::Handle<GameUIDefeatPanel> self(this);
  game_ui::ShowRewardAd(
      [self] {
        if (GameUIDefeatPanel* p = self.Get()) p->OnClickReviveLogic();
      },
      [self] {
        if (GameUIDefeatPanel* p = self.Get()) p->OnClickReviveFail();
      });
}

void GameUIDefeatPanel::OnClickReviveFail() { game_ui::Point(*this, "btn_ash")->game_object()->SetActive(true); }

void GameUIDefeatPanel::OnClickReviveLogic() {
  // A second reward report for the same ad, or one after Retry, must not revive a level that is not lost.
  if (!game_object()->active_self()) return;
  DockrunSaveSystem& save = game_ui::Save("defeat panel");
  save.reward_times += 1;
  save.rwtype = "review";
  game_ui::Report(&DockrunReportSystem::AD_Reward);
  BackToPlay();
  save.click_button = "review";
  save.next_level_status = "review";
  save.review_num += 1;
  Call(LevelSystemNames::continue_level);
  Send(names::game_ui_on_revive_game);
  Send(TruckGameLogicNames::game_state, false);
  save.SaveData();
  save.click_button = "review";
  game_ui::Report(&DockrunReportSystem::ProgressFinish);
  save.game_length = engine::Time::time();
}
