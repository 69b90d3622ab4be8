/*
 * Fills the engine's class registry with the runtime's components, each under its C++ class name
 * as text. StringUtility::FindType looks names up in the same registry, so this must run before
 * anything resolves one of these classes by name.
 */
#include "runtime/RuntimeClasses.h"

#include "engine/core/ClassRegistry.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/ConfigSystem.h"
#include "runtime/FlowSystem.h"
#include "runtime/TagSystem.h"
#include "runtime/DataSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"

void RegisterRuntimeClasses() {
  using engine::ClassRegistry;
  // The quoted text is the key that data uses. If a C++ class is renamed, its string has to stay,
  // or templates that name it no longer resolve.
  ClassRegistry::Register<MsgSystem>("MsgSystem");
  ClassRegistry::Register<MsgSender>("MsgSender");
  ClassRegistry::Register<APISystem>("APISystem");
  ClassRegistry::Register<APISystemTrigger>("APISystemTrigger");
  ClassRegistry::Register<BundleInfoSystem>("BundleInfoSystem");
  ClassRegistry::Register<BundleItemInfo>("BundleItemInfo");
  ClassRegistry::Register<ModuleSystem>("ModuleSystem");
  ClassRegistry::Register<ModuleItemInfo>("ModuleItemInfo");
  ClassRegistry::Register<DataSystem>("DataSystem");
  ClassRegistry::Register<ConfigSystem>("ConfigSystem");
  ClassRegistry::Register<CommonInfo>("CommonInfo");
  ClassRegistry::Register<FlowSystem>("FlowSystem");
  ClassRegistry::Register<FlowUnitMaster>("FlowUnitMaster");
  ClassRegistry::Register<FlowUnit>("FlowUnit");
  ClassRegistry::Register<TagSystem>("TagSystem");
}
