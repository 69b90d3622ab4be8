/*
 * Offers the player an unlocked vehicle: take it, take it after a rewarded ad, or go on without
 * it. Whichever choice is made first sends OnSwitchSkin with true or false, fades the loading
 * cover in and starts CloseRoutine, which sends the closing message after a delay. The flag
 * chosen_ admits one choice per showing, and OnEnable resets it. Drags over the panel are turned
 * into step-by-step movements and sent on for the camera.
 */
#include "modules/game_ui/GameUIUnlockPanel.h"

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUIPanelKit.h"
#include "modules/game_ui/GameUIPanelNames.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

namespace kit = game_ui_panel_kit;
namespace names = game_ui_panel_names;

GameUIUnlockPanel* GameUIUnlockPanel::instance = nullptr;

void GameUIUnlockPanel::OnLoaded() {
  instance = this;
  if (UISystem::instance) UISystem::instance->RegistUI(this);
  btn_next = kit::ButtonOf(*this, "get_it");
  btn_collect = kit::ButtonOf(*this, "btn_collect");
  btn_no_bonus = kit::ButtonOf(*this, "btn_no_bonus");
  kit::OnClick(*this, "get_it", [this] { OnClickNext(); });
  kit::OnClick(*this, "btn_collect", [this] { OnClickNextAdv(); });
  kit::OnClick(*this, "btn_no_bonus", [this] { OnClickNextNoSkin(); });
  btn_ash = kit::ButtonOf(*this, "btn_ash");
  box_ad = kit::PointOf(*this, "box_ad")->game_object();
  engine::GameObject* drag = kit::PointOf(*this, "drag_camera")->game_object();
  auto* trigger = drag->GetComponent<engine::EventTrigger>();
  // The trigger is added only when the object has none, so one set up in the scene keeps its other
  // listeners.
  if (!trigger) trigger = drag->AddComponent<engine::EventTrigger>();
  engine::Handle<GameUIUnlockPanel> self(this);
  using engine::EventTriggerType;
  trigger->AddListener(EventTriggerType::BeginDrag, [self](const engine::PointerEventData& e) {
    if (auto* p = self.Get()) p->OnDragBegin(e.position);
  });
  trigger->AddListener(EventTriggerType::Drag, [self](const engine::PointerEventData& e) {
    if (auto* p = self.Get()) p->OnDrag(e.position);
  });
  trigger->AddListener(EventTriggerType::EndDrag, [self](const engine::PointerEventData& e) {
    if (auto* p = self.Get()) p->OnDragFinish(e.position);
  });
  // Called by hand now that the handles are filled: OnEnable skips box_ad and btn_ash while they
  // are empty.
  OnEnable();
}

void GameUIUnlockPanel::OnEnable() {
  // Each showing offers one choice afresh.
  chosen_ = false;
  // The ad box is hidden only when a save record exists and its level_id is 2; with no record it
  // shows.
  if (box_ad) box_ad->SetActive(!DockrunSaveSystem::instance || DockrunSaveSystem::instance->level_id != 2);
  if (btn_ash) btn_ash->game_object()->SetActive(false);
}

// Returns true to the first caller and false to later ones until the next OnEnable. Without it, a
// second click during the closing delay would send the skin message and start the close again.
bool GameUIUnlockPanel::TakeChoice() {
  if (chosen_) return false;
  chosen_ = true;
  return true;
}

void GameUIUnlockPanel::OnDragBegin(engine::Vector2 position) { pre_point = {position.x, position.y, 0}; }

void GameUIUnlockPanel::OnDrag(engine::Vector2 position) {
  cur_point = {position.x, position.y, 0};
  dis_point = cur_point - pre_point;
  // Moving the start point along makes each message carry only the latest step. From a start at
  // (100, 50), a drag to (110, 50) sends (10, 0, 0), and one on to (115, 48) sends (5, -2, 0), not
  // (15, -2, 0).
  pre_point = cur_point;
  Send(UnlockVehicleNames::update_camera_drag, dis_point);
}

void GameUIUnlockPanel::OnDragFinish(engine::Vector2) {}

void GameUIUnlockPanel::OnClickNext() {
  if (!TakeChoice()) return;
  Send(UnlockVehicleNames::OnSwitchSkin, true);
  kit::LoadCoverFadeOut();
  StartRoutine(CloseRoutine());
}

void GameUIUnlockPanel::OnClickNextAdv() {
  // Only looks at the flag without taking the choice, because the ad may still fail and the other
  // buttons must then keep working.
  if (chosen_) return;
  engine::Handle<GameUIUnlockPanel> self(this);
  kit::ShowRewardAd([self] { if (auto* p = self.Get()) p->OnClickNextAdvTrue(); },
                    [self] { if (auto* p = self.Get()) p->OnClickNextAdvFalse(); });
}

void GameUIUnlockPanel::OnClickNextAdvTrue() {
  // The choice is taken here, once the ad has played. If another button won in the meantime, this
  // stops before any reward is reported or sent.
  if (!TakeChoice()) return;
  // Set before AD_Reward, so the record already says "vehicle" when the event is reported.
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->rwtype = names::kRwTypeVehicle;
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->AD_Reward();
  Send(UnlockVehicleNames::OnSwitchSkin, true);
  kit::LoadCoverFadeOut();
  StartRoutine(CloseRoutine());
}

// chosen_ stays false, so the player can try the ad again or choose otherwise. btn_ash remains
// visible until the next OnEnable hides it.
void GameUIUnlockPanel::OnClickNextAdvFalse() {
  if (btn_ash) btn_ash->game_object()->SetActive(true);
}

void GameUIUnlockPanel::OnClickNextNoSkin() {
  if (!TakeChoice()) return;
  kit::ShowInterstitialAd(true);
  Send(UnlockVehicleNames::OnSwitchSkin, false);
  kit::LoadCoverFadeOut();
  StartRoutine(CloseRoutine());
}

// The wait leaves the loading cover kCloseDelay seconds to come over the screen before the unlock
// scene is told to close.
engine::Routine GameUIUnlockPanel::CloseRoutine() {
  co_await engine::WaitSeconds(kCloseDelay);
  Send(UnlockVehicleNames::close_truck_unlock);
}

engine::ParentFieldsReflected GameUIUnlockPanel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = UIItem::ReflectFields(v);
  DOCKRUN_FIELD(v, btn_next);
  DOCKRUN_FIELD(v, btn_collect);
  DOCKRUN_FIELD(v, btn_no_bonus);
  DOCKRUN_FIELD(v, btn_ash);
  DOCKRUN_FIELD(v, box_ad);
  DOCKRUN_FIELD(v, pre_point);
  DOCKRUN_FIELD(v, cur_point);
  DOCKRUN_FIELD(v, dis_point);
  return parents;
}
