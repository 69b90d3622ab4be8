/*
 * Builds the module from three components on its own object, calling OnLoaded on each one before
 * the next is added.
 */
#include "ads_behavior/AdsBehaviorModule.h"

#include "ads_behavior/AdsSystemModuleMediation.h"
#include "ads_behavior/BehaviorSystemModuleAttribution.h"
#include "ads_behavior/BehaviorSystemModuleSocial.h"
#include "engine/core/GameObject.h"

void AdsBehaviorModule::OnLoaded() {
  game_object()->AddComponent<BehaviorSystemModuleSocial>()->OnLoaded();
  game_object()->AddComponent<BehaviorSystemModuleAttribution>()->OnLoaded();
  game_object()->AddComponent<AdsSystemModuleMediation>()->OnLoaded();
}
