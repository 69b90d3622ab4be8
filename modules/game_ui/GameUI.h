#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "presentation/UIItem.h"

class ModuleItem;
class GameUIHomePanel;
class GameUIVictoryPanel;
class GameUIDefeatPanel;
class GameUIGamePanel;
class GameUIDurabilityPanel;

/// The game's screen panels as one UI item: attaches each panel's class to the point of the
/// panel's name in the module's item info, then resets the panels between levels and writes the
/// level timer into the home bar.
class GameUI : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUI"; }
  engine::Handle<GameUIHomePanel> home_panel;
  engine::Handle<GameUIVictoryPanel> victory_panel;
  engine::Handle<GameUIDefeatPanel> defeat_panel;
  engine::Handle<GameUIGamePanel> game_panel;
  // The other five panels are reached by name only; their classes may be absent from a build.
  engine::Handle<UIItem> bonus_panel;
  engine::Handle<UIItem> set_panel;
  engine::Handle<UIItem> teaching_panel;
  engine::Handle<UIItem> effect_panel;
  engine::Handle<UIItem> unlock_panel;
  engine::Handle<GameUIDurabilityPanel> durability_panel;

  /// Attaches and loads the ten panels in their fixed order, listens, and registers itself.
  void OnLoaded(ModuleItem* game_ui_item);
  /// "build_before": home shown; in-game, victory and defeat hidden.
  void UI_Panel_Reset();
  /// "game_ui_on_teaching_finish": teaching hidden, then as UI_Panel_Reset.
  void OnTeachingFinish();
  /// "game_ui_update_time_text": the timer text for the home bar's "text_time".
  void UpdateTimeText(const std::string& text);
  /// "game_ui_update_time_left": in the last ten seconds the timer text is red and pulses once a
  /// second; otherwise it has its own colour and size.
  void UpdateTimeLeft(float seconds);

 private:
  bool warning_shown_ = false;
  engine::Color time_color_ = engine::Color::White();
};
