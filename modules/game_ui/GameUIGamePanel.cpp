/*
 * Keeps the driving overlay in step with the game through messages. Drag and touch messages flip
 * one shared flag, and while it is set Update polls the truck logic for the finish share.
 * Durability messages redraw the hearts from a remembered count, and a hit message fades the red
 * masks in and out. The start of control fades the overlay in once, and a reset message re-arms
 * that fade. GameUIHomePanel also sets the alpha of the game panel's CanvasGroup.
 */
#include "modules/game_ui/GameUIGamePanel.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "modules/game_ui/GameUILinks.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

using names = GameUINames;

namespace {
constexpr const char* kRedMasks[] = {"red_mask_l", "red_mask_r", "red_mask_u", "red_mask_d"};
constexpr const char* kHeartBoxes[] = {"box_hp_01", "box_hp_02", "box_hp_03"};

}  // namespace

void GameUIGamePanel::OnLoaded() {
  text_finish_percent = game_ui::TextOf(*this, "finish_percent");
  if (!UISystem::instance) throw std::logic_error("in-game panel: no UISystem to register with");
  UISystem::instance->RegistUI(this);
  using Controls = TruckControlUINames;
  game_ui::Listen(this, Controls::truck_control_ui_on_drag_begin, &GameUIGamePanel::OnDragBegin);
  game_ui::Listen(this, Controls::truck_control_ui_on_drag_finish, &GameUIGamePanel::OnDragFinish);
  game_ui::Listen(this, Controls::truck_control_ui_on_touch_begin, &GameUIGamePanel::OnTouchBegin);
  game_ui::Listen(this, Controls::truck_control_ui_on_touch_finish, &GameUIGamePanel::OnTouchFinish);
  game_ui::Listen(this, Controls::truck_control_ui_on_start_control, &GameUIGamePanel::ShowItemsInGamePanel);
  // One reset message drives two handlers: this panel drops its top box, and the level strip comes
  // back.
  game_ui::Listen(this, names::game_ui_on_reset_game, &GameUIGamePanel::HideItemsInGamePanel);
  game_ui::Listen(this, names::game_ui_on_reset_game, &GameUIGamePanel::ShowItemsInHomePanel);
  game_ui::Listen(this, names::game_ui_trigger_red_vfx, &GameUIGamePanel::TriggerRedUIVFX);
  game_ui::Listen(this, LevelSystemNames::hp_update, &GameUIGamePanel::SetHPBox);
  game_ui::Listen(this, names::level_system_hurt_up, &GameUIGamePanel::HurtUp);
  game_ui::Listen(this, LevelSystemNames::update_top_level_ui, &GameUIGamePanel::ResetFinishCount);
  is_truck_moving = false;
  ResetFinishCount();
  HideItem();
}

void GameUIGamePanel::OnDragBegin() { is_truck_moving = true; }
void GameUIGamePanel::OnDragFinish() { is_truck_moving = false; }
void GameUIGamePanel::OnTouchBegin() { is_truck_moving = true; }
void GameUIGamePanel::OnTouchFinish() { is_truck_moving = false; }

void GameUIGamePanel::ShowItemsInGamePanel() {
  game_ui::Point(*this, "box_top")->game_object()->SetActive(true);
  // The control-start message may come more than once in an attempt. Without this flag each one
  // would set the alpha back to 0 and make the overlay blink; HideItemsInGamePanel clears it on
  // reset.
  if (is_do_fade_done) return;
  ShowGamePanelWithFade();
  is_do_fade_done = true;
}

void GameUIGamePanel::HideItemsInGamePanel() {
  game_ui::Point(*this, "box_top")->game_object()->SetActive(false);
  is_do_fade_done = false;
}

void GameUIGamePanel::ShowItemsInHomePanel() {
  // The strip lives in the home panel's template; a panel template cannot point into another, so
  // without a point of its own the panel takes the home panel's.
  const UIItem* owner = this;
  if (!game_ui::Elements(*this).GetPoint("box_level"))
    if (UIItem* home = UISystem::instance ? UISystem::instance->GetUI(names::home_panel) : nullptr) owner = home;
  // Undoes GameUIHomePanel::HideItemsInHomePanel, which switched the strip off when driving
  // started.
  game_ui::Point(*owner, "box_level")->game_object()->SetActive(true);
  // A strip fade may have left the alpha below 1, so it is set to full here as well.
  game_ui::PointGroup(*owner, "box_level")->alpha = 1;
}

void GameUIGamePanel::ShowGamePanelWithFade() {
  auto* group = game_object()->GetComponent<engine::CanvasGroup>();
  if (!group) throw std::runtime_error("panel 'game_panel' has no CanvasGroup");
  group->alpha = 0;
  engine::Tweens::Fade(group, 1, 0.5f);
}

void GameUIGamePanel::TriggerRedUIVFX() {
  engine::Log::Info("触发屏幕红特效");
  game_ui_links::CameraImpulse();
  for (const char* mask : kRedMasks) {
    auto* image = game_ui::Point(*this, mask)->game_object()->GetComponent<engine::Image>();
    if (!image) throw std::runtime_error(std::string("in-game panel: '") + mask + "' has no Image");
    // Each mask takes 0.4 s to reach full alpha and 0.4 s to clear, 0.8 s in all. The second fade
    // starts from the completion callback, and the handle covers an image destroyed in between.
    engine::Tweens::Fade(image, 1, 0.4f).OnComplete([h = engine::Handle<engine::Image>(image)] {
      if (engine::Image* i = h.Get()) engine::Tweens::Fade(i, 0, 0.4f);
    });
  }
}

void GameUIGamePanel::ShowHearts(int health) {
  // Remembered because HurtUp receives only the points added, not the new total.
  health_ = health;
  std::vector<engine::Transform*> boxes;
  for (const char* box : kHeartBoxes) boxes.push_back(game_ui::Point(*this, box));
  game_ui::LightBoxes(boxes, "_hp_", "image_hp_02", health,
                      "The Name Format or SubObject Order of \"box_hp\" is illegal, change it and try again.");
}

void GameUIGamePanel::SetHPBox(int32_t health) { ShowHearts(health); }

// With 1 heart showing, a message of 1 point redraws the row for 2. The next hp_update replaces
// the count with the level system's value.
void GameUIGamePanel::HurtUp(int32_t points) { ShowHearts(health_ + points); }

void GameUIGamePanel::Update() {
  if (is_truck_moving) UpdateFinishCount();
}

// The remembered share and the label must be reset together. If last_percent_ stayed at 80 while
// the label read 0, a new answer of 80 would count as unchanged and the label would stay wrong.
void GameUIGamePanel::ResetFinishCount() {
  // The share follows the wheel only; a gear pressed first would bring the bar up with the share
  // the last level (or the lost attempt) left.
  last_percent_ = 0;
  finish_percent = 0;
  text_finish_percent->text = "0";
}

void GameUIGamePanel::UpdateFinishCount() {
  const std::optional<float> answer = TryCall(TruckGameLogicNames::get_in_finish_area_percent);
  // No answer means nobody serves the call at the moment; the label then keeps its last value.
  if (!answer) return;
  const float percent = *answer;
  // Update runs every frame, so an unchanged share returns before any text is built.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  // The cast drops the fraction: 45.9 shows as 45, and 100 appears only once the share really
  // reaches 100.
  finish_percent = static_cast<int32_t>(percent);
  text_finish_percent->text = std::to_string(finish_percent);
}
