/*
 * Implements the interactive controls and the error logging around their callbacks. Pointer events
 * reach a control's handler, which checks IsInteractable and then goes through the same setter or
 * action that code would call. Setters store the new state before telling listeners, so a listener
 * sees the current value. Loading from data restores state without notifying anyone.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LogUiError(const Component* where, std::string_view what, const std::exception& e) {
  std::string place = where ? std::string(where->TypeName()) + " on '" + where->game_object()->Path() + "'" : "UI";
  Log::Error(std::string(what) + " of " + place + " raised: " + e.what());
}

void InvokeUiCallbacks(const Component* where, const char* what, const Callbacks& calls) {
  // Only exceptions derived from std::exception stop here; others pass on to the caller.
  try {
    calls.Invoke();
  } catch (const std::exception& e) {
    LogUiError(where, what, e);
  }
}

ParentFieldsReflected Selectable::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, interactable);
  return parents;
}

bool Selectable::IsInteractable() const {
  return interactable && is_active_and_enabled() && GroupsInteractable(transform());
}

ParentFieldsReflected Button::ReflectFields(FieldVisitor& v) {
  const auto parents = Selectable::ReflectFields(v);
  Visit(v, "on_click", on_click_calls);
  v.Method("Press", [this](const MethodArg&) { Press(); });
  return parents;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  on_click.Invoke();
  InvokeUiCallbacks(this, "click callback", on_click_calls);
}

ParentFieldsReflected Toggle::ReflectFields(FieldVisitor& v) {
  const auto parents = Selectable::ReflectFields(v);
  bool on = is_on_;
  Visit(v, "is_on", on);
  // Written directly and not through SetIsOn, so loading raises no event.
  if (v.reading()) is_on_ = on;
  return parents;
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == is_on_) return;
  is_on_ = on;
  if (notify) on_value_changed.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!is_on_);
}

ParentFieldsReflected Slider::ReflectFields(FieldVisitor& v) {
  const auto parents = Selectable::ReflectFields(v);
  DOCKRUN_FIELD(v, min_value);
  DOCKRUN_FIELD(v, max_value);
  DOCKRUN_FIELD(v, whole_numbers);
  float value = value_;
  Visit(v, "value", value);
  // Comes after the limits and whole_numbers are read, because SetValue clamps and rounds by them.
  if (v.reading()) SetValue(value, false);
  return parents;
}

void Slider::SetValue(float value, bool notify) {
  // Sorted because min_value may be the larger one, which makes a slider that falls from left to
  // right.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  value = Mathf::Clamp(value, lo, hi);
  if (whole_numbers) value = std::round(value);
  if (value == value_) return;
  value_ = value;
  if (notify) on_value_changed.Invoke(value);
}

float Slider::normalized_value() const { return Mathf::InverseLerp(min_value, max_value, value_); }

void Slider::SetFromScreen(Vector2 p) {
  if (!IsInteractable()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Vector3 local = transform()->InverseTransformPoint({p.x, p.y, transform()->position().z});
  const Rect r = rt->rect();
  // The local x is measured from the pivot, so r.x is taken off to count from the left edge. A
  // rectangle without width gives 0 instead of a division by zero.
  const float t = r.width > 0 ? Mathf::Clamp01((local.x - r.x) / r.width) : 0.0f;
  // Interpolates in the order given, so a reversed range works: min 10, max 0 and t 0.25 give 7.5.
  SetValue(Mathf::LerpUnclamped(min_value, max_value, t));
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromScreen(e.position); }
void Slider::OnDrag(const PointerEventData& e) { SetFromScreen(e.position); }

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  // Continuation bytes have the top bits 10 and are skipped, so the two bytes C3 A9 count as one
  // code point.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Utf8Prefix(std::string_view s, size_t n) {
  size_t i = 0, seen = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the lead byte of code point n + 1, so no character is cut in half: for 'aéb' and
      // n = 2 it stops at byte 3 and keeps 'aé'. A shorter string is returned whole.
      if (seen == n) break;
      ++seen;
    }
  }
  return std::string(s.substr(0, i));
}

ParentFieldsReflected InputField::ReflectFields(FieldVisitor& v) {
  const auto parents = Selectable::ReflectFields(v);
  DOCKRUN_FIELD(v, text_component);
  DOCKRUN_FIELD(v, character_limit);
  std::string t = text_;
  Visit(v, "text", t);
  if (v.reading()) SetText(t, false);
  return parents;
}

void InputField::SetText(std::string text, bool notify) {
  if (character_limit > 0 && Utf8Length(text) > static_cast<size_t>(character_limit))
    text = Utf8Prefix(text, static_cast<size_t>(character_limit));
  // Compared after the cut and before the move, so typing past the limit is no change.
  const bool changed = text != text_;
  text_ = std::move(text);
  // Written even when the content is unchanged, so a Text assigned later is brought up to date by
  // the next call.
  if (Text* shown = text_component.Get()) shown->text = text_;
  if (changed && notify) on_value_changed.Invoke(text_);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that calls EndEdit again does not raise the
  // event twice.
  focused_ = false;
  on_end_edit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) focused_ = true;
}

}  // namespace engine
