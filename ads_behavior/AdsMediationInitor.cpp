/*
 * Starts the ad-mediation SDK with the configured key and sends a bulletin once it reports that it
 * is initialized.
 */
#include "ads_behavior/AdsMediationInitor.h"

#include "ads_behavior/AdsBehaviorNames.h"
#include "engine/core/Log.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "runtime/WireCalls.h"

engine::ParentFieldsReflected AdsMediationInitor::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sdk_key);
  return parents;
}

void AdsMediationInitor::Start() {
  engine::AdMediationSdk& sdk = engine::AdMediationSdk::Current();
  // Subscribed before InitializeSdk, so a report made during that call is not missed.
  subscription_ = sdk.SubscribeInitialized([] {
    SendBulletin(AdsBehaviorNames::ads_system_max_init_success);
  });
  sdk.SetSdkKey(sdk_key);
  engine::Log::Info("正在初始化");
  sdk.InitializeSdk();
}

void AdsMediationInitor::OnDestroy() {
  // The SDK may already be gone at this point, hence the null check before unsubscribing.
  if (engine::AdMediationSdk* sdk = engine::AdMediationSdk::Find(); sdk && subscription_) sdk->Unsubscribe(subscription_);
}
