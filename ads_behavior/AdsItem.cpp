/*
 * Supplies inert defaults for the ad interface, so an implementation overrides just what it
 * supports, plus a helper that consumes a stored action.
 */
#include "ads_behavior/AdsItem.h"

std::string AdsItem::GetItemName() { return ""; }
void AdsItem::ShowDebug() {}
bool AdsItem::IsInterstitalAdReady() { return false; }
void AdsItem::ShowInterstitialAd(const AdsAction&, const AdsAction&, const AdsAction&) {}
bool AdsItem::IsRewardAdReady() { return false; }
void AdsItem::ShowRewardAd(const AdsAction&, const AdsAction&, const AdsAction&) {}
bool AdsItem::IsOpenAdReady() { return false; }
void AdsItem::ShowOpenAd(const AdsAction&, const AdsAction&, const AdsAction&) {}

void CallAndClear(AdsAction& action) {
  AdsAction pending = std::move(action);
  // Emptied explicitly, since a move need not leave its source empty.
  action = nullptr;
  if (pending) pending();
}
