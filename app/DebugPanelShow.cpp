#include "app/DebugPanelShow.h"

#include <map>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "modules/game_ui/FeedbackController.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/game_ui/GameUISetPanel.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/level_system/LevelSystemNames.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/MsgSystem.h"

namespace {
using N = GameUINames;

struct PanelShow {
  const char* printer;  // the message that animates the panel when the game shows it, or null
  bool covers_play;     // the game hides the driving panels under it
  bool over_showroom;   // shown after the level is left: the top bar has faded out with the first drive
  bool hides_home;      // the game hides the top bar under it too
};

const std::map<std::string, PanelShow>& Shows() {
  static const std::map<std::string, PanelShow> shows = {
      {N::home_panel, {nullptr, false}},
      {N::game_panel, {N::truck_control_ui_on_start_control, false}},  // as the first drive shows it
      {N::victory_panel, {N::game_ui_on_show_vic_panel, true}},
      {N::defeat_panel, {N::game_ui_on_show_def_panel, true, false, true}},
      {N::durability_panel, {nullptr, false}},
      {N::unlock_panel, {nullptr, true, true}},
      {N::bonus_panel, {N::game_ui_on_show_bonus_panel, false}},
      {N::set_panel, {nullptr, false}},
      {N::teaching_panel, {N::game_ui_on_show_teaching_steering, false}},
      {N::effect_panel, {nullptr, false}},
  };
  return shows;
}

void Send(const char* message, ContentArray content = nullptr) {
  if (MsgSystem::instance) MsgSystem::instance->SendMsg(message, content);
}

void SetShown(const char* name, bool shown) {
  if (UIItem* item = UISystem::instance ? UISystem::instance->GetUI(name) : nullptr) {
    if (shown)
      item->ShowItem();
    else
      item->HideItem();
  }
}

void Show(const std::string& panel, const PanelShow& show) {
  engine::Log::Info("showing " + panel + " over the level");
  if (show.over_showroom) Send(N::truck_control_ui_on_start_control);  // as the first drive: the top bar fades
  if (show.covers_play)
    for (const char* name : {N::game_panel, N::teaching_panel, N::truck_control_ui}) SetShown(name, false);
  if (show.hides_home) SetShown(N::home_panel, false);
  if (panel == N::set_panel && GameUISetPanel::instance) {
    GameUISetPanel::instance->Open();
  } else if (panel == N::unlock_panel) {
    // Leaves the level as Next does after a win: at a level that completes a look (--level 3 or 8)
    // the showroom opens on the way to the next one.
    Send(N::game_ui_on_reset_game);
    if (APISystem::instance) APISystem::instance->CallAPI(LevelSystemNames::level_system, LevelSystemNames::into_next_level, nullptr);
  } else if (panel == N::effect_panel) {
    if (FeedbackController::instance) FeedbackController::instance->Open();
  } else {
    SetShown(panel.c_str(), true);
  }
  if (show.printer) Send(show.printer);
}
}  // namespace

engine::HookToken ShowPanelWhenLevelReady(engine::Engine& engine, const std::string& panel) {
  const auto found = Shows().find(panel);
  if (found == Shows().end()) throw std::invalid_argument("--show-panel: no panel named '" + panel + "'");
  const PanelShow show = found->second;
  auto done = std::make_shared<bool>(false);
  return engine.hooks().Add(engine::FramePhase::EndOfFrame, 1000, [&engine, panel, show, done] {
    if (*done) return;
    // Ready: a level is built, its intro is over and the driving controls are shown (or a bonus
    // offer is up). The controls are also up for a moment at start-up, before any level.
    if (!LevelSystem::instance || !LevelSystem::instance->current_elements_prefab.Get()) return;
    engine::GameObject* wheel = engine.world().FindGameObject("steering_root");
    engine::GameObject* bonus = engine.world().FindGameObject(N::bonus_panel);
    if (!(wheel && wheel->active_in_hierarchy()) && !(bonus && bonus->active_in_hierarchy())) return;
    *done = true;
    Show(panel, show);
  });
}
