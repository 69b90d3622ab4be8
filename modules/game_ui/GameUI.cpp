/*
 * Builds the screen panels from the module's item info and then acts on them through messages.
 * OnLoaded attaches and loads each panel, subscribes the four handlers and only then registers
 * with UISystem. A panel whose class is not registered leaves a null handle; the resets address
 * panels by name, while the two timer handlers need the home panel itself and throw without it.
 * UpdateTimeLeft keeps its warning state between calls, so the text's own colour can be restored.
 */
#include "modules/game_ui/GameUI.h"

#include <cmath>
#include <stdexcept>

#include "DockrunSDK/LevelFlowNames.h"
#include "DockrunSDK/TimeSystem.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "modules/game_ui/GameUIDefeatPanel.h"
#include "modules/game_ui/GameUIDurabilityPanel.h"
#include "modules/game_ui/GameUIGamePanel.h"
#include "modules/game_ui/GameUIHomePanel.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/game_ui/GameUIPanelParts.h"
#include "modules/game_ui/GameUIVictoryPanel.h"
#include "presentation/UISystem.h"
#include "runtime/ModuleSystem.h"

using names = GameUINames;

namespace {
// Attaches the named class to the point's object and loads it; a class this build does not
// register is skipped with one warning, so either half of the panels runs alone.
UIItem* AttachPanel(const BundleItemInfo& info, const char* panel_name, const char* class_name) {
  if (!engine::ClassRegistry::Find(class_name)) {
    // A plain line: a build with half of the panels is a normal state of the branches, not a fault.
    engine::Log::Info("game_ui: class '" + std::string(class_name) + "' is not registered; panel '" + panel_name +
                         "' skipped");
    return nullptr;
  }
  // Looked up only once the class is known, so a point is required just for panels this build can
  // make; for those a missing point is an error and throws.
  engine::Transform* point = info.GetPoint(panel_name);
  if (!point) throw std::runtime_error("module 'game_ui': no point '" + std::string(panel_name) + "' in its item info");
  engine::Component* made = point->game_object()->AttachComponent(engine::ClassRegistry::Create(class_name));
  auto* panel = dynamic_cast<UIItem*>(made);
  if (!panel) throw std::runtime_error("game_ui: class '" + std::string(class_name) + "' is not a UI item");
  panel->OnLoaded();
  return panel;
}
}  // namespace

void GameUI::OnLoaded(ModuleItem* game_ui_item) {
  if (!game_ui_item || !game_ui_item->item_info.Get()) throw std::invalid_argument("GameUI: loaded without its module");
  const BundleItemInfo& info = *game_ui_item->item_info.Get();
  // A skipped panel comes back null and dynamic_cast passes null through, so the handle is simply
  // empty.
  home_panel = dynamic_cast<GameUIHomePanel*>(AttachPanel(info, names::home_panel, "GameUIHomePanel"));
  victory_panel = dynamic_cast<GameUIVictoryPanel*>(AttachPanel(info, names::victory_panel, "GameUIVictoryPanel"));
  defeat_panel = dynamic_cast<GameUIDefeatPanel*>(AttachPanel(info, names::defeat_panel, "GameUIDefeatPanel"));
  game_panel = dynamic_cast<GameUIGamePanel*>(AttachPanel(info, names::game_panel, "GameUIGamePanel"));
  bonus_panel = AttachPanel(info, names::bonus_panel, "GameUIBonusPanel");
  set_panel = AttachPanel(info, names::set_panel, "GameUISetPanel");
  teaching_panel = AttachPanel(info, names::teaching_panel, "GameUITeachingPanel");
  effect_panel = AttachPanel(info, names::effect_panel, "GameUIEffectPanel");
  unlock_panel = AttachPanel(info, names::unlock_panel, "GameUIUnlockPanel");
  durability_panel =
      dynamic_cast<GameUIDurabilityPanel*>(AttachPanel(info, names::durability_panel, "GameUIDurabilityPanel"));

  game_ui::Listen(this, LevelFlowNames::build_before, &GameUI::UI_Panel_Reset);
  game_ui::Listen(this, names::game_ui_on_teaching_finish, &GameUI::OnTeachingFinish);
  game_ui::Listen(this, names::game_ui_update_time_text, &GameUI::UpdateTimeText);
  game_ui::Listen(this, names::game_ui_update_time_left, &GameUI::UpdateTimeLeft);
  if (!UISystem::instance) throw std::logic_error("GameUI: no UISystem to register with");
  UISystem::instance->RegistUI(this);
}

void GameUI::UI_Panel_Reset() {
  game_ui::ShowPanel(names::home_panel);
  game_ui::HidePanel(names::game_panel);
  game_ui::HidePanel(names::victory_panel);
  game_ui::HidePanel(names::defeat_panel);
}

void GameUI::OnTeachingFinish() {
  // UI_Panel_Reset does not touch the teaching panel, so it is hidden separately.
  game_ui::HidePanel(names::teaching_panel);
  UI_Panel_Reset();
}

void GameUI::UpdateTimeText(const std::string& text) {
  GameUIHomePanel* home = home_panel.Get();
  if (!home) throw std::logic_error("\"game_ui_update_time_text\": the home panel is not loaded");
  game_ui::PointText(*home, "text_time")->text = text;
}

void GameUI::UpdateTimeLeft(float seconds) {
  GameUIHomePanel* home = home_panel.Get();
  if (!home) throw std::logic_error("\"game_ui_update_time_left\": the home panel is not loaded");
  engine::Text* text = game_ui::PointText(*home, "text_time");
  // Zero still counts as a warning; a negative value ends it, just as a value at or above the
  // limit does.
  const bool warn = seconds >= 0 && seconds < TimeSystem::kWarningSeconds;
  // Saved only on entering the warning; saving on later calls would store the red as the text's
  // own colour.
  if (warn && !warning_shown_) time_color_ = text->color;
  // Outside a warning nothing is written, so a colour or scale set elsewhere is left alone.
  if (!warn && !warning_shown_) return;
  warning_shown_ = warn;
  if (!warn) {
    text->color = time_color_;
    text->transform()->SetLocalScale(engine::Vector3::One());
    return;
  }
  // The alpha is the saved one, so a half-transparent text stays half-transparent while red.
  text->color = engine::Color(1.0f, 0.18f, 0.14f, time_color_.a);
  // Largest as each whole second begins, with the tick, easing back over the second.
  const float left_of_second = seconds - std::floor(seconds);
  // Squaring makes the text shrink fast at first and gently near the end: 7.9 s left gives 1 +
  // 0.25 * 0.81 = 1.2025, 7.5 gives 1.0625 and 7.0 gives 1.
  const float pulse = 1.0f + 0.25f * left_of_second * left_of_second;
  text->transform()->SetLocalScale(engine::Vector3(pulse, pulse, 1));
}
