/*
 * Makes the gameplay rules and the module that adds them known to the class registry, each under
 * its own class name.
 */
#include "modules/truck_game_logic/TruckGameLogicClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/truck_game_logic/TruckGameLogic.h"
#include "modules/truck_game_logic/TruckGameLogicModule.h"

void RegisterTruckGameLogicClasses() {
  engine::ClassRegistry::Register<TruckGameLogic>("TruckGameLogic");
  engine::ClassRegistry::Register<TruckGameLogicModule>("TruckGameLogicModule");
}
