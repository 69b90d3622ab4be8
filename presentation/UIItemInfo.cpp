/*
 * Finds the UI elements listed on a panel template by name and passes the lists to a field
 * visitor. Each getter hands FirstNamed its own list with two member pointers, one to the name
 * field and one to the handle, so a single search serves all the entry types.
 */
#include "presentation/UIItemInfo.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
// The element of the first entry whose name is exactly equal; null when there is none or it is gone.
template <class Entry, class T>
T* FirstNamed(const std::vector<Entry>& list, const std::string& name, std::string Entry::*name_field,
              engine::Handle<T> Entry::*element_field) {
  // The first match decides, even when its element is gone: with two entries named "icon" of which
  // the first has an empty handle, the result is null and the second is not tried.
  for (const Entry& entry : list)
    if (entry.*name_field == name) return (entry.*element_field).Get();
  return nullptr;
}
}  // namespace

void UIImages::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, image_name);
  DOCKRUN_FIELD(v, image);
}
void UITexts::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, text_name);
  DOCKRUN_FIELD(v, text);
}
void UIButtons::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, button_name);
  DOCKRUN_FIELD(v, button);
}
void UIInputs::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, input_name);
  DOCKRUN_FIELD(v, input);
}

engine::Image* UIItemInfo::GetImage(const std::string& n) const {
  return FirstNamed(images, n, &UIImages::image_name, &UIImages::image);
}
engine::Text* UIItemInfo::GetText(const std::string& n) const {
  return FirstNamed(texts, n, &UITexts::text_name, &UITexts::text);
}
engine::Button* UIItemInfo::GetButton(const std::string& n) const {
  return FirstNamed(buttons, n, &UIButtons::button_name, &UIButtons::button);
}
engine::ParentFieldsReflected UIItemInfo::ReflectFields(engine::FieldVisitor& v) {
  // Without the parent's call, item_class, bundle_item, points and values would not reach the
  // visitor.
  const auto parents = BundleItemInfo::ReflectFields(v);
  DOCKRUN_FIELD(v, images);
  DOCKRUN_FIELD(v, texts);
  DOCKRUN_FIELD(v, buttons);
  return parents;
}

engine::Image* CommonUIInfo::GetImage(const std::string& n) const {
  return FirstNamed(images, n, &UIImages::image_name, &UIImages::image);
}
engine::Text* CommonUIInfo::GetText(const std::string& n) const {
  return FirstNamed(texts, n, &UITexts::text_name, &UITexts::text);
}
engine::Button* CommonUIInfo::GetButton(const std::string& n) const {
  return FirstNamed(buttons, n, &UIButtons::button_name, &UIButtons::button);
}
// Inputs are listed in CommonUIInfo alone; UIItemInfo has no such list or getter.
engine::InputField* CommonUIInfo::GetInput(const std::string& n) const {
  return FirstNamed(inputs, n, &UIInputs::input_name, &UIInputs::input);
}
engine::ParentFieldsReflected CommonUIInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = CommonInfo::ReflectFields(v);
  DOCKRUN_FIELD(v, images);
  DOCKRUN_FIELD(v, texts);
  DOCKRUN_FIELD(v, buttons);
  DOCKRUN_FIELD(v, inputs);
  return parents;
}
