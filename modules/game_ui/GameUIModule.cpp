/*
 * Starts the game UI by attaching a GameUI component and passing it this module.
 */
#include "modules/game_ui/GameUIModule.h"

#include "engine/core/GameObject.h"
#include "modules/game_ui/GameUI.h"

void GameUIModule::OnLoaded() { game_object()->AddComponent<GameUI>()->OnLoaded(this); }
