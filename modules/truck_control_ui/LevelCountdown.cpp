#include "modules/truck_control_ui/LevelCountdown.h"

std::function<void()> level_countdown_starter;

void StartLevelCountdown() {
  // Wired to the level timer when both are in one build:
  //   if (TimeSystem::instance) TimeSystem::instance->SetStartCountDown(true);
  if (level_countdown_starter) level_countdown_starter();
}
