/*
 * Puts the level component and its module into the class registry, each under its own class name.
 */
#include "modules/level_system/LevelSystemClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/level_system/LevelSystem.h"

void RegisterLevelSystemClasses() {
  engine::ClassRegistry::Register<LevelSystem>("LevelSystem");
  engine::ClassRegistry::Register<LevelSystemModule>("LevelSystemModule");
}
