#include "modules/game_ui/GameUI.h"

#include <stdexcept>

#include "DockrunSDK/LevelFlowNames.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
  game_ui::HidePanel(names::teaching_panel);
  UI_Panel_Reset();
}

void GameUI::UpdateTimeText(const std::string& text) {
  GameUIHomePanel* home = home_panel.Get();
  if (!home) throw std::logic_error("\"game_ui_update_time_text\": the home panel is not loaded");
  game_ui::PointText(*home, "text_time")->text = text;
}
