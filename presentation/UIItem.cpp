#include "presentation/UIItem.h"

#include "engine/ui/RectTransform.h"
#include "presentation/UISystem.h"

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
  HideItem();
  if (!param) return;
  auto it = param->find("hide_callback");
  if (it == param->end()) return;
  if (auto callback = it->second.AsRecord<HideCallback>()) (*callback)();
}

void UIItem::DelayHideItem(float delay, const ParamMap& param) { StartRoutine(DelayHide(delay, param)); }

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
