/*
 * Starts the level timer's countdown, then calls the optional listener, each only if present.
 */
#include "modules/truck_control_ui/LevelCountdown.h"

#include "DockrunSDK/TimeSystem.h"

std::function<void()> level_countdown_starter;

void StartLevelCountdown() {
  if (TimeSystem::instance) TimeSystem::instance->SetStartCountDown(true);
  if (level_countdown_starter) level_countdown_starter();
}
