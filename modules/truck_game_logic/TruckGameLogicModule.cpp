/*
 * Loading the module adds a TruckGameLogic and loads it in the same call.
 */
#include "modules/truck_game_logic/TruckGameLogicModule.h"

#include "engine/core/GameObject.h"
#include "modules/truck_game_logic/TruckGameLogic.h"

void TruckGameLogicModule::OnLoaded() { game_object()->AddComponent<TruckGameLogic>()->OnLoaded(); }
