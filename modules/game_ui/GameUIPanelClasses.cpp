/*
 * Ties the names of seven UI classes to their C++ types in the engine's class registry, in one
 * call that needs no panel to exist yet.
 */
#include "modules/game_ui/GameUIPanelClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/game_ui/FeedbackController.h"
#include "modules/game_ui/GameUIBonusPanel.h"
#include "modules/game_ui/GameUIEffectPanel.h"
#include "modules/game_ui/GameUISetPanel.h"
#include "modules/game_ui/GameUITeachingPanel.h"
#include "modules/game_ui/GameUIUnlockPanel.h"
#include "modules/game_ui/MultiClickInvoker.h"

void RegisterGameUIPanelClasses() {
  // Each string spells its type's name by hand and the compiler doesn't compare the two, so
  // renaming a class leaves the registered name as it was until the string is changed too.
  engine::ClassRegistry::Register<GameUIUnlockPanel>("GameUIUnlockPanel");
  engine::ClassRegistry::Register<GameUIBonusPanel>("GameUIBonusPanel");
  engine::ClassRegistry::Register<GameUISetPanel>("GameUISetPanel");
  engine::ClassRegistry::Register<GameUITeachingPanel>("GameUITeachingPanel");
  engine::ClassRegistry::Register<GameUIEffectPanel>("GameUIEffectPanel");
  engine::ClassRegistry::Register<FeedbackController>("FeedbackController");
  engine::ClassRegistry::Register<MultiClickInvoker>("MultiClickInvoker");
}
