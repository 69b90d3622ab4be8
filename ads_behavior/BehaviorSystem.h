#pragma once
#include <string>
#include <vector>

#include "ads_behavior/BehaviorItem.h"
#include "engine/core/Component.h"
#include "runtime/Variant.h"

/// The analytics facade: hands each event to every registered analytics implementation, or to the
/// one named. With none registered, events go nowhere.
class BehaviorSystem : public engine::Component {
 public:
  static BehaviorSystem* instance;

  /// Registered implementations in registration order; destroyed ones read as empty and are skipped.
  std::vector<engine::Handle<BehaviorItem>> behavior_items;

  /// Registers the dispatcher "behavior_system" with the named-function registry.
  void RegistAPI();
  /// The "behavior_system" dispatcher: logs the call; "behavior_report" takes [name, parameters
  /// (a boxed BehaviorParam or null), item name (optional)]. Fewer than 2 arguments raise. Returns null.
  Variant OnAPIFunction(const std::string& function, const ContentArray& param);
  /// Appends an implementation (no duplicate test).
  void RegistItem(BehaviorItem* item);
  /// Reports the event to every item when item_name is "", else to the items of that name, in registration order.
  virtual void BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param,
                              const std::string& item_name);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
