/*
 * Shows and hides a panel by switching its object's active state, and joins it to the UI system
 * when its UI is built. The overloads with a param map build on the plain calls, and the delayed
 * hide is a routine that waits and then ends in one of the hides.
 */
#include "presentation/UIItem.h"

#include <stdexcept>

#include "engine/ui/RectTransform.h"
#include "presentation/UISystem.h"
#include "runtime/Callback.h"

void UIItem::OnBuildUI() {
  rect_transform = game_object()->GetComponent<engine::RectTransform>();
  UISystem::instance->RegistUI(this);
}

void UIItem::OnStart() {
  if (is_show_when_start)
    ShowItem();
  else
    HideItem();
}

void UIItem::ShowItem() { game_object()->SetActive(true); }

void UIItem::ShowItem(const ParamMap&) { ShowItem(); }

void UIItem::HideItem() { game_object()->SetActive(false); }

void UIItem::HideItem(const ParamMap& param) {
  // Hiding comes first, so the callback runs with the panel already inactive, and an entry of the
  // wrong kind raises after the panel is hidden.
  HideItem();
  if (!param) return;
  auto it = param->find("hide_callback");
  if (it == param->end()) return;
  const Variant& entry = it->second;
  if (entry.is_null()) return;
  if (entry.IsRecord<Callback<void()>>()) {
    if (auto callback = entry.AsRecord<Callback<void()>>(); *callback) (*callback)();
  } else if (entry.IsRecord<HideCallback>()) {
    if (auto callback = entry.AsRecord<HideCallback>(); *callback) (*callback)();
  } else {
    throw std::invalid_argument("panel '" + game_object()->name + "': \"hide_callback\" holds " + entry.KindName() +
                                ", not a callback");
  }
}

void UIItem::DelayHideItem(float delay, const ParamMap& param) { StartRoutine(DelayHide(delay, param)); }

// param is a copy held by the routine: a reference could dangle, because DelayHideItem returns
// before the wait ends.
engine::Routine UIItem::DelayHide(float delay, ParamMap param) {
  co_await engine::WaitSeconds(delay);
  if (param)
    HideItem(param);
  else
    HideItem();
}

engine::ParentFieldsReflected UIItem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = BundleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, is_show_when_start);
  return parents;
}
