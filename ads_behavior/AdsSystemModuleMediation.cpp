/*
 * Runs interstitial, rewarded and app-open ads on the ad-mediation SDK for the ads facade. Two
 * start messages gate InitMediation, which subscribes one listener per ad kind and requests the
 * first ads. From then on the SDK's events drive the module: a loaded event resets the shared
 * retry count, a load failure goes through RetryLater, and the events around a show run the
 * caller's actions and request the next ad. The Show methods and those events meet only in the
 * action fields, so the actions are stored before the SDK is asked to show.
 */
#include "ads_behavior/AdsSystemModuleMediation.h"

#include <algorithm>
#include <stdexcept>

#include "ads_behavior/AdsBehaviorNames.h"
#include "ads_behavior/AdsSystem.h"
#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/core/Clock.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

using engine::AdError;
using engine::AdKind;

namespace {
engine::AdMediationSdk& Sdk() { return engine::AdMediationSdk::Current(); }

// SDK handlers reach the module through a handle: the SDK outlives a destroyed module.
using M = AdsSystemModuleMediation;
// The handle is captured by value and looked up at each event, so an event that arrives after the
// module is gone is dropped.
std::function<void(const std::string&)> Forward(engine::Handle<M> self, void (M::*handler)(const std::string&)) {
  return [self, handler](const std::string& unit) {
    if (M* m = self.Get()) (m->*handler)(unit);
  };
}
// Overload resolution picks this form for handlers that also take the error, which gives the
// load-failed and display-failed events the same handle test.
std::function<void(const std::string&, const AdError&)> Forward(engine::Handle<M> self,
                                                                 void (M::*handler)(const std::string&, const AdError&)) {
  return [self, handler](const std::string& unit, const AdError& error) {
    if (M* m = self.Get()) (m->*handler)(unit, error);
  };
}
}  // namespace

// The base's fields are visited first. The actions, the subscription ids and mediation_started_
// are not visited: they hold run-time state that InitMediation and the Show methods fill.
engine::ParentFieldsReflected AdsSystemModuleMediation::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = AdsItem::ReflectFields(v);
  DOCKRUN_FIELD(v, ad_unit_in);
  DOCKRUN_FIELD(v, ad_unit_rw);
  DOCKRUN_FIELD(v, ad_unit_open);
  DOCKRUN_FIELD(v, is_sdk_init_success);
  DOCKRUN_FIELD(v, is_sdk_init_msg);
  DOCKRUN_FIELD(v, retry_count);
  return parents;
}

std::string AdsSystemModuleMediation::GetItemName() { return mediation_item_name; }

void AdsSystemModuleMediation::OnLoaded() {
  // Throws before anything is registered, so a scene without the facade leaves no receiver behind.
  // MsgSystem::instance must also be set by the time this runs.
  if (!AdsSystem::instance) throw std::logic_error("ads_behavior: the AdsSystem singleton is missing from the scene");
  AdsSystem::instance->RegistItem(this);
  RegistReceiver(*MsgSystem::instance, AdsBehaviorNames::ads_system_max_init_success, this,
                 &AdsSystemModuleMediation::OnAdsSystemInitSuccess);
  RegistReceiver(*MsgSystem::instance, AdsBehaviorNames::ads_system_max_init, this, &AdsSystemModuleMediation::OnAdsSystemInit);
}

// Whichever start message comes second calls InitMediation: if the unit ids came first,
// is_sdk_init_msg is already true here; otherwise OnAdsSystemInit makes the call.
void AdsSystemModuleMediation::OnAdsSystemInitSuccess() {
  is_sdk_init_success = true;
  if (is_sdk_init_msg) InitMediation();
}

// The ids are stored before the test because InitMediation loads with them at once. A repeated
// message replaces them and, with the SDK up, requests ads for the new ids without subscribing
// again.
void AdsSystemModuleMediation::OnAdsSystemInit(const std::string&, const std::string& unit_in, const std::string& unit_rw,
                                               const std::string& unit_open) {
  is_sdk_init_msg = true;
  ad_unit_in = unit_in;
  ad_unit_rw = unit_rw;
  ad_unit_open = unit_open;
  if (is_sdk_init_success) InitMediation();
}

void AdsSystemModuleMediation::InitMediation() {
  engine::AdMediationSdk& sdk = Sdk();
  const engine::Handle<M> self(this);
  // A repeated start must not subscribe twice: every event, the reward included, would be handled
  // twice. It only asks for the ads again (the SDK ignores units already loading or loaded).
  const bool subscribe = !mediation_started_;
  mediation_started_ = true;

  // Each kind subscribes before its own first load, so even an event raised during that load finds
  // its listener in place.
  if (subscribe) {
    engine::AdListener interstitial;
    interstitial.on_loaded = Forward(self, &M::OnInterstitialLoadedEvent);
    interstitial.on_load_failed = Forward(self, &M::OnInterstitialLoadFailedEvent);
    interstitial.on_displayed = Forward(self, &M::OnInterstitialDisplayedEvent);
    interstitial.on_display_failed = Forward(self, &M::OnInterstitialAdFailedToDisplayEvent);
    interstitial.on_hidden = Forward(self, &M::OnInterstitialHiddenEvent);
    subscriptions_.push_back(sdk.Subscribe(AdKind::Interstitial, std::move(interstitial)));
  }
  LoadInterstitial();

  if (subscribe) {
    engine::AdListener rewarded;
    rewarded.on_loaded = Forward(self, &M::OnRewardedAdLoadedEvent);
    rewarded.on_load_failed = Forward(self, &M::OnRewardedAdLoadFailedEvent);
    rewarded.on_displayed = Forward(self, &M::OnRewardedAdDisplayedEvent);
    rewarded.on_display_failed = Forward(self, &M::OnRewardedAdFailedToDisplayEvent);
    rewarded.on_clicked = Forward(self, &M::OnRewardedAdClickedEvent);
    rewarded.on_hidden = Forward(self, &M::OnRewardedAdHiddenEvent);
    rewarded.on_reward_received = Forward(self, &M::OnRewardedAdReceivedRewardEvent);
    // This event also carries an amount, which neither Forward overload accepts; the lambda drops
    // it and repeats the handle test.
    rewarded.on_revenue_paid = [self](const std::string& unit, double) {
      if (M* m = self.Get()) m->OnRewardedAdRevenuePaidEvent(unit);
    };
    subscriptions_.push_back(sdk.Subscribe(AdKind::Rewarded, std::move(rewarded)));
  }
  LoadRewardedAd();

  if (subscribe) {
    // No displayed handler is set for this kind: its single action runs when the ad is dismissed
    // or fails to display.
    engine::AdListener open;
    open.on_loaded = Forward(self, &M::OnAppOpenLoadedEvent);
    open.on_load_failed = Forward(self, &M::OnAppOpenLoadFailedEvent);
    open.on_hidden = Forward(self, &M::OnAppOpenDismissedEvent);
    open.on_display_failed = Forward(self, &M::OnAppOpenFailedToDisplayEvent);
    subscriptions_.push_back(sdk.Subscribe(AdKind::AppOpen, std::move(open)));
  }
  LoadOpenAd();
}

void AdsSystemModuleMediation::OnDestroy() {
  // Find can return null, unlike the reference Sdk() works with, so teardown skips unsubscribing
  // when there is no SDK left.
  if (engine::AdMediationSdk* sdk = engine::AdMediationSdk::Find())
    for (int id : subscriptions_) sdk->Unsubscribe(id);
  subscriptions_.clear();
}

float AdsSystemModuleMediation::RetryDelay(int32_t retry_count) {
  // The clamp bounds the delay and keeps the shift defined: a count of 1 gives 2 s, 3 gives 8 s,
  // and 6 or 40 gives 64 s. Unclamped, a negative count or one as wide as int would be undefined
  // behaviour.
  return static_cast<float>(1 << std::clamp(retry_count, 0, 6));
}

void AdsSystemModuleMediation::RetryLater(void (AdsSystemModuleMediation::*load)()) {
  // Counting comes before the delay is computed, so the first failure waits 2 s, not 1. If an
  // interstitial and then a rewarded load fail, they wait 2 s and 4 s, each in its own routine.
  retry_count += 1;
  StartRoutine(RetryAfter(RetryDelay(retry_count), load));
}

// Both parameters are values, so the coroutine keeps its own copies across the wait. The load
// method reads its unit id only afterwards, so ids replaced in the meantime take effect.
engine::Routine AdsSystemModuleMediation::RetryAfter(float delay, void (AdsSystemModuleMediation::*load)()) {
  co_await engine::WaitSeconds(delay);  // game time: stands still while the game is paused
  (this->*load)();
}

// Interstitials.

void AdsSystemModuleMediation::LoadInterstitial() {
  engine::Log::Info("LoadInterstitial : " + ad_unit_in);
  Sdk().Load(AdKind::Interstitial, ad_unit_in);
}

void AdsSystemModuleMediation::OnInterstitialLoadedEvent(const std::string& ad_unit) {
  engine::Log::Info("OnInterstitialLoadedEvent : " + ad_unit);
  retry_count = 0;
}

void AdsSystemModuleMediation::OnInterstitialLoadFailedEvent(const std::string& ad_unit, const AdError&) {
  engine::Log::Info("OnInterstitialLoadFailedEvent : " + ad_unit);
  RetryLater(&M::LoadInterstitial);
}

// For an interstitial, "complete" means the ad has appeared; the close action stays stored for the
// hidden event.
void AdsSystemModuleMediation::OnInterstitialDisplayedEvent(const std::string&) {
  CallAndClear(on_interstitial_play_complete_action);
}

void AdsSystemModuleMediation::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&) {
  // The next ad is requested before the caller's action runs, so the reload does not depend on
  // what that action does.
  LoadInterstitial();
  CallAndClear(on_interstitial_play_failed_action);
}

void AdsSystemModuleMediation::OnInterstitialHiddenEvent(const std::string&) {
  LoadInterstitial();
  CallAndClear(on_interstitial_close_action);
}

bool AdsSystemModuleMediation::IsInterstitalAdReady() { return Sdk().IsReady(AdKind::Interstitial, ad_unit_in); }

void AdsSystemModuleMediation::ShowInterstitialAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                                                  const AdsAction& on_close) {
  // A new show overwrites whatever an earlier one left, such as a failed action that was never
  // needed. When no ad is ready the fields are emptied, so a later event cannot run an old
  // caller's actions.
  if (Sdk().IsReady(AdKind::Interstitial, ad_unit_in)) {
    on_interstitial_play_complete_action = on_play_complete;
    on_interstitial_play_failed_action = on_play_failed;
    on_interstitial_close_action = on_close;
    Sdk().Show(AdKind::Interstitial, ad_unit_in);
  } else {
    on_interstitial_play_complete_action = nullptr;
    on_interstitial_play_failed_action = nullptr;
    on_interstitial_close_action = nullptr;
  }
}

// Rewarded ads.

void AdsSystemModuleMediation::LoadRewardedAd() { Sdk().Load(AdKind::Rewarded, ad_unit_rw); }

void AdsSystemModuleMediation::OnRewardedAdLoadedEvent(const std::string& ad_unit) {
  engine::Log::Info("OnRewardedAdLoadedEvent : " + ad_unit);
  engine::Log::Info("广告：OnRewardedAdLoadedEvent");
  retry_count = 0;
}

void AdsSystemModuleMediation::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
  RetryLater(&M::LoadRewardedAd);
}

// Runs no action: unlike an interstitial, a rewarded ad is complete only when the reward event
// arrives.
void AdsSystemModuleMediation::OnRewardedAdDisplayedEvent(const std::string&) { LoadRewardedAd(); }

void AdsSystemModuleMediation::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&) {
  LoadRewardedAd();
  // A failed display counts too: from 0 the count becomes 1, so a load failure right after it
  // waits 4 s instead of 2.
  retry_count += 1;
  CallAndClear(on_reward_play_failed);
}

void AdsSystemModuleMediation::OnRewardedAdClickedEvent(const std::string&) {
  LoadRewardedAd();
  engine::Log::Info("广告：OnRewardedAdClickedEvent");
}

// Makes no test for the reward, so an ad closed without one runs the close action alone.
void AdsSystemModuleMediation::OnRewardedAdHiddenEvent(const std::string&) {
  LoadRewardedAd();
  CallAndClear(on_reward_play_close);
  engine::Log::Info("广告:OnRewardedAdHiddenEvent");
}

void AdsSystemModuleMediation::OnRewardedAdReceivedRewardEvent(const std::string&) {
  LoadRewardedAd();
  CallAndClear(on_reward_play_complete);
  engine::Log::Info("广告：OnRewardedAdReceivedRewardEvent");
}

void AdsSystemModuleMediation::OnRewardedAdRevenuePaidEvent(const std::string&) {
  engine::Log::Info("广告：OnRewardedAdRevenuePaidEvent");
}

bool AdsSystemModuleMediation::IsRewardAdReady() { return Sdk().IsReady(AdKind::Rewarded, ad_unit_rw); }

void AdsSystemModuleMediation::ShowRewardAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                                            const AdsAction& on_close) {
  // Rewarded ads have action fields of their own, so showing one leaves a stored interstitial
  // action untouched.
  if (Sdk().IsReady(AdKind::Rewarded, ad_unit_rw)) {
    on_reward_play_complete = on_play_complete;
    on_reward_play_failed = on_play_failed;
    on_reward_play_close = on_close;
    Sdk().Show(AdKind::Rewarded, ad_unit_rw);
  } else {
    on_reward_play_complete = nullptr;
    on_reward_play_failed = nullptr;
    on_reward_play_close = nullptr;
  }
}

// App-open ads.

void AdsSystemModuleMediation::LoadOpenAd() { Sdk().Load(AdKind::AppOpen, ad_unit_open); }

void AdsSystemModuleMediation::OnAppOpenLoadedEvent(const std::string&) {
  retry_count = 0;
  // The number logged is real time since start-up, so it grows with every reload.
  engine::Log::Info("广告：OnAppOpenLoadedEvent,加载时长" + engine::FloatToShortestText(engine::Time::realtime_since_startup()));
}

void AdsSystemModuleMediation::OnAppOpenLoadFailedEvent(const std::string&, const AdError&) { RetryLater(&M::LoadOpenAd); }

void AdsSystemModuleMediation::OnAppOpenDismissedEvent(const std::string& ad_unit) {
  Sdk().Load(AdKind::AppOpen, ad_unit);
  // The test is needed because the action is empty after a ShowOpenAd that found no ad ready.
  if (on_open_complete) on_open_complete();  // stays stored until the next show replaces it
  engine::Log::Info("广告：OnAppOpenDismissedEvent");
}

// Runs the same action as a dismissal, so a caller waiting for the ad to end goes on even if it
// never appeared.
void AdsSystemModuleMediation::OnAppOpenFailedToDisplayEvent(const std::string&, const AdError&) {
  LoadOpenAd();
  CallAndClear(on_open_complete);
}

bool AdsSystemModuleMediation::IsOpenAdReady() {
  // The && skips the readiness query until the SDK is initialised.
  return Sdk().IsInitialized() && Sdk().IsReady(AdKind::AppOpen, ad_unit_open);
}

// Only the first action is used; the failed and close actions are ignored for this kind.
void AdsSystemModuleMediation::ShowOpenAd(const AdsAction& on_play_complete, const AdsAction&, const AdsAction&) {
  if (IsOpenAdReady()) {
    on_open_complete = on_play_complete;
    Sdk().Show(AdKind::AppOpen, ad_unit_open);
  } else {
    on_open_complete = nullptr;
  }
}

void AdsSystemModuleMediation::ShowDebug() { Sdk().ShowMediationDebugger(); }
