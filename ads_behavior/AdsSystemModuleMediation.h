#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ads_behavior/AdsItem.h"
#include "runtime/Variant.h"

namespace engine {
struct AdError;
}

/// The ads implementation bound to the ad-mediation SDK. It starts once both the SDK is initialised
/// ("ads_system_max_init_success") and the ad unit ids have arrived ("ads_system_max_init"), in either
/// order; then it keeps one interstitial, one rewarded and one app-open ad loaded, reloading after
/// every use or failure and retrying failed loads after 2, 4, 8 ... 64 s of game time (the failure
/// count is shared by the three kinds and reset by any successful load), and turns the SDK's events
/// into the show actions.
class AdsSystemModuleMediation : public AdsItem {
 public:
  std::string ad_unit_in;
  std::string ad_unit_rw;
  std::string ad_unit_open;
  bool is_sdk_init_success = false;
  bool is_sdk_init_msg = false;
  /// Consecutive load failures, shared by the three kinds.
  int32_t retry_count = 0;
  AdsAction on_interstitial_play_complete_action, on_interstitial_play_failed_action, on_interstitial_close_action;
  AdsAction on_reward_play_complete, on_reward_play_failed, on_reward_play_close;
  AdsAction on_open_complete;

  /// Registers with the ads facade and for the two start messages.
  void OnLoaded();
  /// "ads_system_max_init_success": the SDK is initialised.
  void OnAdsSystemInitSuccess();
  /// "ads_system_max_init": the SDK key (the initialiser's own, unused here) and the interstitial,
  /// rewarded and app-open unit ids.
  void OnAdsSystemInit(const std::string& sdk_key, const std::string& unit_in, const std::string& unit_rw,
                       const std::string& unit_open);
  /// Subscribes to each kind's events and loads the first ad of each: interstitial, rewarded, app-open.
  void InitMediation();
  /// Requests an interstitial for ad_unit_in.
  void LoadInterstitial();
  /// Requests a rewarded ad for ad_unit_rw.
  void LoadRewardedAd();
  /// Requests an app-open ad for ad_unit_open.
  void LoadOpenAd();
  /// Seconds of game time before retrying after the retry_count-th consecutive failure: 2^min(6, count).
  static float RetryDelay(int32_t retry_count);

  std::string GetItemName() override;
  void ShowDebug() override;
  bool IsInterstitalAdReady() override;
  void ShowInterstitialAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                          const AdsAction& on_close) override;
  bool IsRewardAdReady() override;
  void ShowRewardAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close) override;
  bool IsOpenAdReady() override;
  void ShowOpenAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close) override;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnDestroy() override;

 private:
  void OnInterstitialLoadedEvent(const std::string& ad_unit);
  void OnInterstitialLoadFailedEvent(const std::string& ad_unit, const engine::AdError& error);
  void OnInterstitialDisplayedEvent(const std::string& ad_unit);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& ad_unit, const engine::AdError& error);
  void OnInterstitialHiddenEvent(const std::string& ad_unit);
  void OnRewardedAdLoadedEvent(const std::string& ad_unit);
  void OnRewardedAdLoadFailedEvent(const std::string& ad_unit, const engine::AdError& error);
  void OnRewardedAdDisplayedEvent(const std::string& ad_unit);
  void OnRewardedAdFailedToDisplayEvent(const std::string& ad_unit, const engine::AdError& error);
  void OnRewardedAdClickedEvent(const std::string& ad_unit);
  void OnRewardedAdHiddenEvent(const std::string& ad_unit);
  void OnRewardedAdReceivedRewardEvent(const std::string& ad_unit);
  void OnRewardedAdRevenuePaidEvent(const std::string& ad_unit);
  void OnAppOpenLoadedEvent(const std::string& ad_unit);
  void OnAppOpenLoadFailedEvent(const std::string& ad_unit, const engine::AdError& error);
  void OnAppOpenDismissedEvent(const std::string& ad_unit);
  void OnAppOpenFailedToDisplayEvent(const std::string& ad_unit, const engine::AdError& error);
  /// Counts a load failure and schedules load again after the retry delay.
  void RetryLater(void (AdsSystemModuleMediation::*load)());
  engine::Routine RetryAfter(float delay, void (AdsSystemModuleMediation::*load)());
  std::vector<int> subscriptions_;
  bool mediation_started_ = false;
};
