/*
 * Flies collected items from a screen element to a target and reports each arrival. OnLoaded
 * publishes the panel through the static instance and links its named points. GetItem looks up the
 * effect and target by name at each call, so a changed item name or style applies from the next
 * flight.
 */
#include "modules/game_ui/GameUIEffectPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/FlyEffect.h"
#include "engine/ui/RectTransform.h"
#include "modules/game_ui/GameUIPanelKit.h"
#include "presentation/UIItemInfo.h"

namespace kit = game_ui_panel_kit;

GameUIEffectPanel* GameUIEffectPanel::instance = nullptr;

void GameUIEffectPanel::OnLoaded() {
  instance = this;
  ui_info = &kit::Elements(*this);
}

void GameUIEffectPanel::OnDestroy() {
  // A newer panel may already have taken the static pointer, so only the panel it still points at
  // clears it.
  if (instance == this) instance = nullptr;
}

void GameUIEffectPanel::GetItem(engine::RectTransform* from_where, int mItemNumber, std::function<void()> AddMoney) {
  CommonUIInfo* info = ui_info.Get();
  engine::Transform* item = info ? info->GetPoint(mItemName) : nullptr;
  engine::Transform* target = info ? info->GetPoint(mItemName + "_target") : nullptr;
  auto* effect = item ? item->game_object()->GetComponent<engine::FlyEffect>() : nullptr;
  auto* to = target ? target->game_object()->GetComponent<engine::RectTransform>() : nullptr;
  // A missing effect or target is logged, while a null source or a count of zero or less returns
  // silently.
  if (!effect || !to || !from_where || mItemNumber <= 0) {
    if (!effect || !to) engine::Log::Warning("effect panel: no collect effect \"" + mItemName + "\"");
    return;
  }
  // The styles differ in how the items leave the source before they fly.
  if (mGetItemEffectType == "fly")
    effect->scatter_radius = 0;
  else if (mGetItemEffectType == "jump")
    effect->scatter_radius = 60;
  else
    effect->scatter_radius = 120;
  // AddMoney may be empty; calling an empty std::function would throw, hence the test.
  effect->Play(from_where, to, mItemNumber, [AddMoney](int) {
    if (AddMoney) AddMoney();
  });
}

engine::ParentFieldsReflected GameUIEffectPanel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = UIItem::ReflectFields(v);
  DOCKRUN_FIELD(v, ui_info);
  DOCKRUN_FIELD(v, mGetItemEffectType);
  DOCKRUN_FIELD(v, mItemName);
  return parents;
}
