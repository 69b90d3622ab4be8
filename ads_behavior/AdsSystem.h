#pragma once
#include <string>
#include <vector>

#include "ads_behavior/AdsItem.h"
#include "engine/core/Component.h"
#include "runtime/Variant.h"

/// The item name of the ad-mediation implementation; every caller of the ads facade passes it.
inline constexpr const char* mediation_item_name = "mediation";

/// The ads facade: interstitial, rewarded and app-open ads through the implementations registered at
/// run time, addressed by item name. With none registered nothing is ever ready and nothing shows.
class AdsSystem : public engine::Component {
 public:
  static AdsSystem* instance;

  /// Registered implementations in registration order; destroyed ones read as empty and are skipped.
  std::vector<engine::Handle<AdsItem>> ads_items;

  /// Registers the dispatcher "ads_system" with the named-function registry.
  void RegistAPI();
  /// The "ads_system" dispatcher: logs the call; "show_debug" opens the mediation item's debug view. Returns null.
  Variant OnAPIFunction(const std::string& function, const ContentArray& param);
  /// Appends an implementation (no duplicate test).
  void RegistItem(AdsItem* item);
  /// Opens the debug view of every item with that name.
  void ShowDebug(const std::string& item_name);
  /// True when some item of that name has an interstitial ready.
  bool IsInterstitalAdReady(const std::string& item_name);
  /// The first ready item of that name shows an interstitial; none ready: nothing happens, no action runs.
  void ShowInterstitialAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close,
                          const std::string& item_name);
  /// True when some item of that name has a rewarded ad ready.
  bool IsRewardAdReady(const std::string& item_name);
  /// The first ready item of that name shows a rewarded ad; none ready: nothing happens, no action runs.
  void ShowRewardAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close,
                    const std::string& item_name);
  /// True when some item of that name has an app-open ad ready.
  bool IsOpenAdReady(const std::string& item_name);
  /// The first ready item of that name shows an app-open ad; none ready: nothing happens.
  void ShowOpenAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close,
                  const std::string& item_name);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  AdsItem* FirstReady(bool (AdsItem::*ready)(), const std::string& item_name);
};
