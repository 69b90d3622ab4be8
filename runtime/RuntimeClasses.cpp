#include "runtime/RuntimeClasses.h"

#include "engine/core/ClassRegistry.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"

void RegisterRuntimeClasses() {
  using engine::ClassRegistry;
  ClassRegistry::Register<MsgSystem>("MsgSystem");
  ClassRegistry::Register<MsgSender>("MsgSender");
  ClassRegistry::Register<APISystem>("APISystem");
  ClassRegistry::Register<APISystemTrigger>("APISystemTrigger");
  ClassRegistry::Register<BundleInfoSystem>("BundleInfoSystem");
  ClassRegistry::Register<BundleItemInfo>("BundleItemInfo");
  ClassRegistry::Register<ModuleSystem>("ModuleSystem");
  ClassRegistry::Register<ModuleItemInfo>("ModuleItemInfo");
}
