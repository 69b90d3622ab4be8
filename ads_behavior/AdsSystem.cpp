/*
 * Routes ad queries and shows to registered items by name. Awake publishes the singleton and
 * registers the dispatcher, so the function registry must already exist; items then add themselves
 * through RegistItem. Each query and show goes through FirstReady, which walks the weak handles in
 * registration order and skips destroyed items. The caller's actions are passed on untouched to
 * the chosen item, which decides when they run.
 */
#include "ads_behavior/AdsSystem.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "runtime/APISystem.h"

AdsSystem* AdsSystem::instance = nullptr;

void AdsSystem::Awake() {
  instance = this;
  RegistAPI();
}

void AdsSystem::OnDestroy() {
  // Cleared only if it still points here, so destroying an older instance leaves a newer one
  // published.
  if (instance == this) instance = nullptr;
}

void AdsSystem::RegistAPI() {
  // Without the registry first in the start-up scene this would be a null dereference, not an error.
  if (!APISystem::instance) throw std::logic_error("AdsSystem: APISystem must exist before it");
  // Through a weak handle, so a call after this component is gone returns null instead of dangling.
  engine::Handle<AdsSystem> self(this);
  APISystem::instance->RegistAPI(APIString::ads_system, [self](const std::string& function, const ContentArray& param) {
    AdsSystem* s = self.Get();
    return s ? s->OnAPIFunction(function, param) : Variant();
  });
}

Variant AdsSystem::OnAPIFunction(const std::string& function, const ContentArray&) {
  engine::Log::Info("OnAPIFunction : ads_system " + function);
  // Other function names are logged and ignored; they return null just as this one does.
  if (function == APIString::show_debug) ShowDebug(mediation_item_name);
  return {};
}

void AdsSystem::RegistItem(AdsItem* item) { ads_items.emplace_back(item); }

void AdsSystem::ShowDebug(const std::string& item_name) {
  // The index and size are read afresh each round, so the loop stays valid if a debug view
  // registers another item and the vector reallocates.
  for (size_t i = 0; i < ads_items.size(); ++i)
    if (AdsItem* item = ads_items[i].Get(); item && item->GetItemName() == item_name) item->ShowDebug();
}

// A call through the member pointer is still virtual, so each item's own override answers. With
// two items of the same name, the first not ready and the second ready, the second is returned.
AdsItem* AdsSystem::FirstReady(bool (AdsItem::*ready)(), const std::string& item_name) {
  // Readiness is asked before the name is compared, as every implementation expects to be polled.
  for (size_t i = 0; i < ads_items.size(); ++i)
    if (AdsItem* item = ads_items[i].Get(); item && (item->*ready)() && item->GetItemName() == item_name) return item;
  return nullptr;
}

bool AdsSystem::IsInterstitalAdReady(const std::string& item_name) {
  return FirstReady(&AdsItem::IsInterstitalAdReady, item_name) != nullptr;
}

void AdsSystem::ShowInterstitialAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                                   const AdsAction& on_close, const std::string& item_name) {
  // Readiness is looked up again here, so an earlier true from IsInterstitalAdReady is not relied
  // on.
  if (AdsItem* item = FirstReady(&AdsItem::IsInterstitalAdReady, item_name))
    item->ShowInterstitialAd(on_play_complete, on_play_failed, on_close);
}

bool AdsSystem::IsRewardAdReady(const std::string& item_name) {
  return FirstReady(&AdsItem::IsRewardAdReady, item_name) != nullptr;
}

void AdsSystem::ShowRewardAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed,
                             const AdsAction& on_close, const std::string& item_name) {
  if (AdsItem* item = FirstReady(&AdsItem::IsRewardAdReady, item_name))
    item->ShowRewardAd(on_play_complete, on_play_failed, on_close);
}

bool AdsSystem::IsOpenAdReady(const std::string& item_name) {
  return FirstReady(&AdsItem::IsOpenAdReady, item_name) != nullptr;
}

void AdsSystem::ShowOpenAd(const AdsAction& on_play_complete, const AdsAction& on_play_failed, const AdsAction& on_close,
                           const std::string& item_name) {
  if (AdsItem* item = FirstReady(&AdsItem::IsOpenAdReady, item_name))
    item->ShowOpenAd(on_play_complete, on_play_failed, on_close);
}
