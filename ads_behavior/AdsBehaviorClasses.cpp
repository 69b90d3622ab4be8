/*
 * Enters the ads and analytics components in the class registry, each under a string equal to its
 * class name. The item types, the systems and the module implementations all go through the same
 * call.
 */
#include "ads_behavior/AdsBehaviorClasses.h"

#include "ads_behavior/AdsBehaviorModule.h"
#include "ads_behavior/AdsMediationInitor.h"
#include "ads_behavior/AdsSystem.h"
#include "ads_behavior/AdsSystemModuleMediation.h"
#include "ads_behavior/BehaviorSystem.h"
#include "ads_behavior/BehaviorSystemModuleAttribution.h"
#include "ads_behavior/BehaviorSystemModuleSocial.h"
#include "engine/core/ClassRegistry.h"

void RegisterAdsBehaviorClasses() {
  using engine::ClassRegistry;
  // Stored scenes and templates refer to these strings, so a renamed class has to keep its old
  // string for them to load.
  ClassRegistry::Register<AdsItem>("AdsItem");
  ClassRegistry::Register<AdsSystem>("AdsSystem");
  ClassRegistry::Register<BehaviorItem>("BehaviorItem");
  ClassRegistry::Register<BehaviorSystem>("BehaviorSystem");
  ClassRegistry::Register<AdsMediationInitor>("AdsMediationInitor");
  ClassRegistry::Register<AdsBehaviorModule>("AdsBehaviorModule");
  ClassRegistry::Register<AdsSystemModuleMediation>("AdsSystemModuleMediation");
  ClassRegistry::Register<BehaviorSystemModuleAttribution>("BehaviorSystemModuleAttribution");
  ClassRegistry::Register<BehaviorSystemModuleSocial>("BehaviorSystemModuleSocial");
}
