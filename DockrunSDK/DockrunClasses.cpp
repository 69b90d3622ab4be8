#include "DockrunSDK/DockrunClasses.h"

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/ClassRegistry.h"

void RegisterDockrunClasses() {
  engine::ClassRegistry::Register<DockrunSaveSystem>("DockrunSaveSystem");
  engine::ClassRegistry::Register<DockrunReportSystem>("DockrunReportSystem");
}
