/*
 * Fans analytics events out to the registered items. Awake publishes the singleton and registers a
 * dispatcher, so the function registry must exist first. Calls by function name are unpacked in
 * OnAPIFunction and then take the same BehaviorReport path as direct calls.
 */
#include "ads_behavior/BehaviorSystem.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "runtime/APISystem.h"

BehaviorSystem* BehaviorSystem::instance = nullptr;

void BehaviorSystem::Awake() {
  instance = this;
  RegistAPI();
}

void BehaviorSystem::OnDestroy() {
  // Leaves the pointer alone if a newer instance has already replaced this one.
  if (instance == this) instance = nullptr;
}

void BehaviorSystem::RegistAPI() {
  if (!APISystem::instance) throw std::logic_error("BehaviorSystem: APISystem must exist before it");
  // Through a weak handle, so a call after this component is gone returns null instead of dangling.
  engine::Handle<BehaviorSystem> self(this);
  APISystem::instance->RegistAPI(APIString::behavior_system,
                                 [self](const std::string& function, const ContentArray& param) {
                                   BehaviorSystem* s = self.Get();
                                   return s ? s->OnAPIFunction(function, param) : Variant();
                                 });
}

Variant BehaviorSystem::OnAPIFunction(const std::string& function, const ContentArray& param) {
  engine::Log::Info("OnAPIFunction : behavior_system " + function);
  if (function != APIString::behavior_report) return {};
  const std::string& name = At(param, 0).AsString();
  // The shared pointer keeps the parameter record alive while the items report it.
  const std::shared_ptr<BehaviorParam> values = At(param, 1).AsRecord<BehaviorParam>();
  // The size is tested before the third argument is read; with two arguments the name is empty,
  // which addresses every item.
  const std::string item_name = param->size() >= 3 ? At(param, 2).AsString() : std::string();
  BehaviorReport(name, values ? *values : BehaviorParam{}, item_name);
  return {};
}

void BehaviorSystem::RegistItem(BehaviorItem* item) { behavior_items.emplace_back(item); }

void BehaviorSystem::BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param,
                                    const std::string& item_name) {
  // Indexing with a fresh size check keeps the loop valid if a report registers another item.
  for (size_t i = 0; i < behavior_items.size(); ++i) {
    BehaviorItem* item = behavior_items[i].Get();
    if (item && (item_name.empty() || item_name == item->GetItemName())) item->BehaviorReport(behavior_name, behavior_param);
  }
}
