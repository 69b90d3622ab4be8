#pragma once
// Names the unlock, bonus, settings, teaching and effect panels use, each taken from its owner.
#include "modules/game_ui/GameUINames.h"

namespace game_ui_panel_names {
inline constexpr const char* kUnlockPanel = GameUINames::unlock_panel;
inline constexpr const char* kBonusPanel = GameUINames::bonus_panel;
inline constexpr const char* kSetPanel = GameUINames::set_panel;
inline constexpr const char* kTeachingPanel = GameUINames::teaching_panel;
inline constexpr const char* kEffectPanel = GameUINames::effect_panel;
inline constexpr const char* kHomePanel = GameUINames::home_panel;
inline constexpr const char* kGamePanel = GameUINames::game_panel;
inline constexpr const char* kControlsPanel = GameUINames::truck_control_ui;

// Only these panels use them.
inline constexpr const char* kRwTypeVehicle = "vehicle";
inline constexpr const char* kRwTypeLevelReward = "level_reward";
inline constexpr const char* kFeedbackControllerKey = GameUINames::FeedbackController;
}  // namespace game_ui_panel_names
