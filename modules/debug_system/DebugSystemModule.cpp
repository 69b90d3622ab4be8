/*
 * Acts once, at load: the preprocessor picks one of two bodies, so a build holds either the
 * attaching or the removing path.
 */
#include "modules/debug_system/DebugSystemModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#if DOCKRUN_DEBUG_TOOLS
#include "modules/debug_system/DebugSystem.h"
#endif

void DebugSystemModule::OnLoaded() {
#if DOCKRUN_DEBUG_TOOLS
  game_object()->AddComponent<DebugSystem>()->OnLoaded(this);
#else
  engine::Log::Info("debug_system: this build has no debug tools; the module's object is removed");
  game_object()->world()->Destroy(game_object());
#endif
}
