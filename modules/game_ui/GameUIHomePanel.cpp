/*
 * Drives the level's top bar and the hand-over from intro to play. The timer box is put in the
 * middle and then slides to its place; when it arrives, the panels turn opaque and a message
 * announces the end of the intro. That message fades in the level strip and durability number here
 * and lets GameUIDurabilityPanel decide on its offer. The start of control fades the bar out
 * again. The level strip is computed from the save record, while the durability number follows
 * messages through one remembered value.
 */
#include "modules/game_ui/GameUIHomePanel.h"

#include <stdexcept>
#include <string>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

using names = GameUINames;

namespace {
constexpr const char* kLevelNodes[] = {"home_panel_level_01", "home_panel_level_02", "home_panel_level_03",
                                       "home_panel_level_04"};
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};


engine::CanvasGroup* GroupOf(engine::GameObject* object) {
  auto* group = object->GetComponent<engine::CanvasGroup>();
  if (!group) throw std::runtime_error("'" + object->name + "' has no CanvasGroup");
  return group;
}

// Looks the panel up by name at each use, so the home and game panels must both be registered
// before an intro message changes their alpha; otherwise this throws.
engine::CanvasGroup* PanelGroup(const char* panel_name) {
  UIItem* panel = UISystem::instance ? UISystem::instance->GetUI(panel_name) : nullptr;
  if (!panel) throw std::runtime_error(std::string("game UI: no panel '") + panel_name + "' registered");
  return GroupOf(panel->game_object());
}

void SetChildActive(engine::Transform* node, const char* child, bool active) {
  engine::Transform* t = node->Find(child);
  if (!t) throw std::runtime_error("'" + node->game_object()->name + "' has no child '" + child + "'");
  t->game_object()->SetActive(active);
}
}  // namespace

void GameUIHomePanel::OnLoaded() {
  game_ui::OnClick(game_ui::ButtonOf(*this, "btn_set"), this, &GameUIHomePanel::OnClickSettings);
  box_nextmap = game_ui::Point(*this, "box_nextmap");
  if (!UISystem::instance) throw std::logic_error("home panel: no UISystem to register with");
  UISystem::instance->RegistUI(this);
  game_ui::Listen(this, names::game_ui_set_time_to_middle, &GameUIHomePanel::SetTimeToMiddle);
  game_ui::Listen(this, names::game_ui_move_box_time, &GameUIHomePanel::DoMoveBoxTime);
  game_ui::Listen(this, names::game_ui_move_box_time_without_teaching, &GameUIHomePanel::DoMoveBoxTimeWithoutTeaching);
  game_ui::Listen(this, names::game_ui_hide_all_panels, &GameUIHomePanel::HideAllPanels);
  game_ui::Listen(this, names::game_ui_show_all_panels, &GameUIHomePanel::ShowAllPanels);
  game_ui::Listen(this, LevelSystemNames::update_top_level_ui, &GameUIHomePanel::UpdateTopLevelUI);
  game_ui::Listen(this, names::home_panel_hide_time, &GameUIHomePanel::HideTime);
  game_ui::Listen(this, names::level_system_hurt_up, &GameUIHomePanel::LevelSystemKurtUp);
  game_ui::Listen(this, TruckGameLogicNames::game_win, &GameUIHomePanel::UpdateDurabilityNumberColor);
  game_ui::Listen(this, LevelSystemNames::game_defeat, &GameUIHomePanel::UpdateDurabilityNumberColor);
  game_ui::Listen(this, LevelSystemNames::hp_update, &GameUIHomePanel::HpUpdate);
  game_ui::Listen(this, names::game_ui_after_animation_end, &GameUIHomePanel::ShowBoxLevelWithFade);
  game_ui::Listen(this, TruckControlUINames::truck_control_ui_on_start_control, &GameUIHomePanel::HideItemsInHomePanel);
  text_durability_number = game_ui::PointText(*this, "text_durability_number");
  box_level = game_ui::Point(*this, "box_level")->game_object();
  box_durability = game_ui::Point(*this, "box_durability")->game_object();
  // Stays hidden until ShowBoxLevelWithFade switches it on at the end of the intro.
  box_durability->SetActive(false);
}

void GameUIHomePanel::OnClickSettings() {
  game_ui::ShowPanel(names::set_panel);
  // A time scale of 0 freezes scaled game time while the settings are open. Nothing in this class
  // sets it back.
  engine::Time::SetTimeScale(0);
}

void GameUIHomePanel::SetTimeToMiddle() {
  // Copies the world position, so the two points may have different parents; MoveBoxTime then
  // works in the box's local space.
  game_ui::Point(*this, "box_time")->SetPosition(game_ui::Point(*this, "center")->position());
}

void GameUIHomePanel::DoMoveBoxTime() { MoveBoxTime(true); }

void GameUIHomePanel::DoMoveBoxTimeWithoutTeaching() { MoveBoxTime(false); }

void GameUIHomePanel::MoveBoxTime(bool with_teaching) {
  engine::Tweens::LocalMove(game_ui::Point(*this, "box_time"), engine::Vector3{-409, 80, 0}, 1.0f)
      .OnComplete([self = engine::Handle<GameUIHomePanel>(this), with_teaching] {
        GameUIHomePanel* panel = self.Get();
        if (!panel) return;
        if (with_teaching) Send(names::game_ui_on_show_teaching_time);
        panel->ShowAllPanels();
        Send(names::game_ui_after_animation_end);
      });
}

void GameUIHomePanel::SetPanelsAlpha(float alpha) {
  // Only the alpha changes, so both panel objects stay active; the driving controls are hidden and
  // shown as a panel instead.
  PanelGroup(names::home_panel)->alpha = alpha;
  PanelGroup(names::game_panel)->alpha = alpha;
}

void GameUIHomePanel::HideAllPanels() {
  SetPanelsAlpha(0);
  game_ui::HidePanel(names::truck_control_ui);
}

void GameUIHomePanel::ShowAllPanels() {
  SetPanelsAlpha(1);
  game_ui::ShowPanel(names::truck_control_ui);
}

int GameUIHomePanel::Chapter(int level, int max_level) {
  // Levels count from 1, hence the minus 1. With 20 levels in the loop, level 12 gives index 11
  // and chapter 2, and level 23 wraps to index 2 and chapter 0. A max_level of 0 skips the modulo,
  // which would divide by zero.
  const int index = max_level != 0 ? (level - 1) % max_level : level - 1;
  return index / 5;
}

// Level 8 gives slot 2 and level 10 gives slot 4. The level must be at least 1, because 0 would
// give -1.
int GameUIHomePanel::Slot(int level) { return (level - 1) % 5; }

void GameUIHomePanel::UpdateTopLevelUI() {
  if (!DockrunSaveSystem::instance) throw std::logic_error("home panel: no save record to read the level from");
  const int level = DockrunSaveSystem::instance->level_id;
  const int max_level = DockrunSaveSystem::instance->max_level;
  game_ui::Point(*this, "box_time")->game_object()->SetActive(true);
  const int chapter = Chapter(level, max_level);
  engine::Log::Info("当前章节:" + std::to_string(chapter));
  const int slot = Slot(level);
  engine::Log::Info(std::to_string(slot));
  // For level 8 this is 8 - 2 = 6, so the nodes read 6, 7, 8 and 9. The labels use the real level
  // number, not the one wrapped by max_level.
  const int first_of_group = level - (level - 1) % 5;
  // Nodes before the slot turn green, the one at the slot orange and later ones gray. There are
  // four nodes for five slots, so on the fifth level of a group, such as level 10, all four are
  // green and none is orange.
  for (int i = 0; i < 4; ++i) {
    engine::Transform* node = game_ui::Point(*this, kLevelNodes[i]);
    SetChildActive(node, "box_orange", i == slot);
    SetChildActive(node, "box_green", i < slot);
    SetChildActive(node, "box_gray", i > slot);
    // The number is written into each of the node's first three children, so it is right whichever
    // state box is switched on.
    for (int c = 0; c < 3; ++c) {
      engine::Transform* child = node->GetChild(c);
      engine::Transform* label = child ? child->Find("Text_green") : nullptr;
      auto* text = label ? label->game_object()->GetComponent<engine::Text>() : nullptr;
      if (!text)
        throw std::runtime_error("'" + node->game_object()->name + "': child " + std::to_string(c) +
                                 " has no 'Text_green' text");
      text->text = std::to_string(first_of_group + i);
    }
  }
  engine::Transform* markers = box_nextmap.Get();
  // Only the child whose index equals the chapter stays on; a chapter past the last child leaves
  // them all off.
  for (int j = 0; markers && j < markers->child_count(); ++j) markers->GetChild(j)->game_object()->SetActive(j == chapter);
}

void GameUIHomePanel::HideTime() {
  game_ui::Point(*this, "box_time")->game_object()->SetActive(false);
}

void GameUIHomePanel::LevelSystemKurtUp(int32_t points) {
  // The number shows the health the extra point gives: what the bar showed plus the points added.
  shown_durability_ += points;
  text_durability_number->text = std::to_string(shown_durability_);
  text_durability_number->color = kGreen;
}

// Runs on win and defeat alike: the number goes back to a white 1 and its box is hidden, so a
// bought point's green does not reach the next attempt.
void GameUIHomePanel::UpdateDurabilityNumberColor() {
  shown_durability_ = 1;
  text_durability_number->text = "1";
  text_durability_number->color = kWhite;
  box_durability->SetActive(false);
}

void GameUIHomePanel::HpUpdate(int32_t health) {
  // Storing the value gives LevelSystemKurtUp the right base: after an update to 2, one bought
  // point shows 3. The colour is left alone, so a green number stays green until the level ends.
  shown_durability_ = health;
  text_durability_number->text = std::to_string(shown_durability_);
}

void GameUIHomePanel::ShowBoxLevelWithFade() {
  engine::CanvasGroup* level_group = GroupOf(box_level.Get());
  // Only the strip's alpha is handled here. Whether it is active is decided by
  // HideItemsInHomePanel and by GameUIGamePanel::ShowItemsInHomePanel.
  level_group->alpha = 0;
  engine::Tweens::Fade(level_group, 1, 0.5f);
  box_durability->SetActive(true);
  engine::CanvasGroup* durability_group = GroupOf(box_durability.Get());
  durability_group->alpha = 0;
  engine::Tweens::Fade(durability_group, 1, 0.5f);
}

void GameUIHomePanel::HideItemsInHomePanel() {
  // The strip vanishes at once, while the rest of the panel fades over 0.5 s.
  box_level->SetActive(false);
  HideHomePanelWithFade();
}

// The panel ends transparent but still active; ShowAllPanels makes it opaque again.
void GameUIHomePanel::HideHomePanelWithFade() { engine::Tweens::Fade(PanelGroup(names::home_panel), 0, 0.5f); }
