/*
 * Asks the world, once at Start, to keep this object.
 */
#include "presentation/DonotDestory.h"

#include "engine/core/World.h"

void DonotDestory::Start() { game_object()->world()->DontDestroyOnLoad(game_object()); }
