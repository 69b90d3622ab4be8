#pragma once
#include <string>

#include "engine/core/Component.h"
#include "runtime/Callback.h"

/// A parameterless action handed to an ad show; may be empty.
using AdsAction = Callback<void()>;

/// Base of the ad implementations the ads facade routes to by item name. The base shows nothing and
/// is never ready, so a facade with only base items behaves as one with none.
class AdsItem : public engine::Component {
 public:
  /// The name callers address this implementation by.
  virtual std::string GetItemName();
  /// Opens the implementation's debug view.
  virtual void ShowDebug();
  /// True when an interstitial can be shown now.
  virtual bool IsInterstitalAdReady();
  /// Shows an interstitial; the implementation decides when each action runs.
  virtual void ShowInterstitialAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                                  const AdsAction& on_close);
  /// True when a rewarded ad can be shown now.
  virtual bool IsRewardAdReady();
  /// Shows a rewarded ad; on_play_complete means the reward was earned.
  virtual void ShowRewardAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close);
  /// True when an app-open ad can be shown now.
  virtual bool IsOpenAdReady();
  /// Shows an app-open ad.
  virtual void ShowOpenAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close);
};

/// Calls a pending action once: it is cleared first, so an action that starts another show keeps
/// the actions that show stores.
void CallAndClear(AdsAction& action);
