/*
 * Ties the vibration module's class names to their C++ types in the class registry, in one call.
 */
#include "modules/vibrate_logic/VibrateLogicClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/vibrate_logic/VibrateEditorUI.h"
#include "modules/vibrate_logic/VibrateLogic.h"

void RegisterVibrateLogicClasses() {
  engine::ClassRegistry::Register<VibrateLogic>("VibrateLogic");
  engine::ClassRegistry::Register<VibrateEditorUI>("VibrateEditorUI");
}
