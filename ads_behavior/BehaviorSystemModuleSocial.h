#pragma once
#include <string>

#include "ads_behavior/BehaviorItem.h"
#include "runtime/Variant.h"

/// Forwards every analytics event by name to the social network SDK's app-event analytics; events
/// reported before that SDK is initialised are dropped. Started by "behavior_system_facebook_init".
class BehaviorSystemModuleSocial : public BehaviorItem {
 public:
  /// Registers with the analytics facade and for "behavior_system_facebook_init".
  void OnLoaded();
  /// "behavior_system_facebook_init": initialises the social SDK.
  void OnBehaviorSystemSocialInit();
  std::string GetItemName() override;
  /// Logs the event by name with its parameters when the social SDK is initialised; drops it otherwise.
  void BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param) override;
};
