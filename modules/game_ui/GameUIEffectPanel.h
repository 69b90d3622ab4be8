#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

class CommonUIInfo;
namespace engine {
class RectTransform;
}

/// "effect_panel": the layer the collect effects fly on (coins into the coin counter). Not a panel
/// of the UI registry: it is always there, over the others.
class GameUIEffectPanel : public UIItem {
 public:
  static GameUIEffectPanel* instance;
  engine::Handle<CommonUIInfo> ui_info;
  /// The flight style: "explosion" (burst, then fly), "jump" (hop away, then fly) or "fly".
  std::string mGetItemEffectType = "explosion";
  /// The collect effect to fly: the FlyEffect on this panel's point of that name, whose target is
  /// its point mItemName + "_target".
  std::string mItemName = "coin";

  void OnLoaded() override;
  /// Flies mItemNumber items from the element from_where to the item's target; AddMoney runs once
  /// for each item that arrives. An unknown item flies nothing and never calls back.
  void GetItem(engine::RectTransform* from_where, int mItemNumber, std::function<void()> AddMoney);

 protected:
  void OnDestroy() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
