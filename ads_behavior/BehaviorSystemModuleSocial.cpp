/*
 * Passes analytics events to the social SDK under their own names. OnLoaded registers with the
 * facade and for the start message, which triggers Init; BehaviorReport asks the SDK about its
 * state on every call instead of keeping a flag here.
 */
#include "ads_behavior/BehaviorSystemModuleSocial.h"

#include <stdexcept>

#include "ads_behavior/AdsBehaviorNames.h"
#include "ads_behavior/BehaviorSystem.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

std::string BehaviorSystemModuleSocial::GetItemName() { return "social"; }

void BehaviorSystemModuleSocial::OnLoaded() {
  if (!BehaviorSystem::instance)
    throw std::logic_error("ads_behavior: the BehaviorSystem singleton is missing from the scene");
  BehaviorSystem::instance->RegistItem(this);
  RegistReceiver(*MsgSystem::instance, AdsBehaviorNames::behavior_system_facebook_init, this,
                 &BehaviorSystemModuleSocial::OnBehaviorSystemSocialInit);
}

void BehaviorSystemModuleSocial::OnBehaviorSystemSocialInit() { engine::SocialSdk::Current().Init(); }

void BehaviorSystemModuleSocial::BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param) {
  engine::SocialSdk& sdk = engine::SocialSdk::Current();
  // Returns before any conversion, so an unsupported parameter kind throws only once the SDK is
  // initialised.
  if (!sdk.IsInitialized()) return;
  std::vector<std::pair<std::string, std::string>> parameters;
  parameters.reserve(behavior_param.size());
  // All values become text before the SDK is called, so a throw here logs nothing.
  for (const auto& [key, value] : behavior_param) parameters.emplace_back(key, BehaviorParamText(key, value));
  sdk.LogAppEvent(behavior_name, std::nullopt, parameters);
}
