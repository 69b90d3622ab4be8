/*
 * Makes the debug module's classes creatable by name, the panel class joining them when
 * DOCKRUN_DEBUG_TOOLS is on.
 */
#include "modules/debug_system/DebugSystemClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/debug_system/DebugSystemModule.h"
#if DOCKRUN_DEBUG_TOOLS
#include "modules/debug_system/DebugSystem.h"
#endif

void RegisterDebugSystemClasses() {
  engine::ClassRegistry::Register<DebugSystemModule>("DebugSystemModule");
#if DOCKRUN_DEBUG_TOOLS
  engine::ClassRegistry::Register<DebugSystem>("DebugSystem");
#endif
}
