/*
 * Puts the game UI's classes into the registry under the names by which GameUI::OnLoaded creates
 * its panels. The strings must match exactly, since a panel whose class is not found is skipped
 * without an exception. Registration therefore has to come before GameUI loads.
 */
#include "modules/game_ui/GameUIClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/game_ui/GameUI.h"
#include "modules/game_ui/GameUIDefeatPanel.h"
#include "modules/game_ui/GameUIDurabilityPanel.h"
#include "modules/game_ui/GameUIGamePanel.h"
#include "modules/game_ui/GameUIHomePanel.h"
#include "modules/game_ui/GameUIModule.h"
#include "modules/game_ui/GameUIVictoryPanel.h"

void RegisterGameUIClasses() {
  engine::ClassRegistry::Register<GameUIModule>("GameUIModule");
  engine::ClassRegistry::Register<GameUI>("GameUI");
  engine::ClassRegistry::Register<GameUIHomePanel>("GameUIHomePanel");
  engine::ClassRegistry::Register<GameUIVictoryPanel>("GameUIVictoryPanel");
  engine::ClassRegistry::Register<GameUIDefeatPanel>("GameUIDefeatPanel");
  engine::ClassRegistry::Register<GameUIGamePanel>("GameUIGamePanel");
  engine::ClassRegistry::Register<GameUIDurabilityPanel>("GameUIDurabilityPanel");
}
