#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Callbacks.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Text;

/// Listeners run in the order added; one that raises is logged and the rest still run.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  /// Adds a listener; returns an id for RemoveListener.
  int AddListener(Listener l) {
    listeners_.push_back({next_id_, std::move(l)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }
  /// Calls every listener with the arguments (a copy of the list, so listeners may add or remove).
  void Invoke(Args... args) const;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
};

/// Logs an error raised by a UI listener with its place.
void LogUiError(const Component* where, std::string_view what, const std::exception& e);

/// Runs callbacks bound in data at a UI event's boundary: an error is logged and the frame goes on.
void InvokeUiCallbacks(const Component* where, const char* what, const Callbacks& calls);

template <class... Args>
void Event<Args...>::Invoke(Args... args) const {
  const auto copy = listeners_;
  for (const auto& [id, l] : copy) {
    try {
      l(args...);
    } catch (const std::exception& e) {
      LogUiError(nullptr, "listener", e);
    }
  }
}

/// Base of the controls: an interactable flag combined with the canvas groups above.
class Selectable : public Component {
 public:
  bool interactable = true;
  /// Own flag on, enabled, active, and no canvas group above refusing interaction.
  bool IsInteractable() const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// A button: a click (press and release over it) runs its listeners, then its bound callbacks.
class Button final : public Selectable, public PointerClickHandler {
 public:
  std::string_view TypeName() const override { return "Button"; }
  /// Listeners added in code.
  Event<> on_click;
  /// Callbacks bound in data ("on_click" in templates).
  Callbacks on_click_calls;
  void OnPointerClick(const PointerEventData& e) override;
  /// Clicks the button as a press would (does nothing when not interactable).
  void Press();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
};

/// An on/off switch flipped by a click.
class Toggle final : public Selectable, public PointerClickHandler {
 public:
  std::string_view TypeName() const override { return "Toggle"; }
  bool is_on() const { return is_on_; }
  /// Sets the state; listeners hear of a change unless notify is false.
  void SetIsOn(bool on, bool notify = true);
  Event<bool> on_value_changed;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  bool is_on_ = false;
};

/// A horizontal slider: pressing or dragging sets the value from the pointer's place along the
/// rectangle, left = min_value, right = max_value.
class Slider final : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  std::string_view TypeName() const override { return "Slider"; }
  float min_value = 0.0f, max_value = 1.0f;
  bool whole_numbers = false;
  float value() const { return value_; }
  /// Sets the value (clamped, rounded with whole_numbers); listeners hear of a change unless notify is false.
  void SetValue(float value, bool notify = true);
  /// The value as a fraction of the range, 0..1.
  float normalized_value() const;
  Event<float> on_value_changed;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  void SetFromScreen(Vector2 p);
  float value_ = 0.0f;
};

/// A text entry: holds its text and shows it through a Text element. A click focuses it (the
/// platform's keyboard, where there is one, types into it through SetText).
class InputField final : public Selectable, public PointerClickHandler {
 public:
  std::string_view TypeName() const override { return "InputField"; }
  /// The Text that shows the content.
  Handle<Text> text_component;
  /// 0 for no limit; otherwise the most characters (code points) kept.
  int character_limit = 0;
  const std::string& text() const { return text_; }
  /// Sets the content (cut at character_limit) and shows it; listeners hear of a change unless notify is false.
  void SetText(std::string text, bool notify = true);
  /// Ends editing: on_end_edit hears the final text.
  void EndEdit();
  bool focused() const { return focused_; }
  Event<const std::string&> on_value_changed;
  Event<const std::string&> on_end_edit;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  std::string text_;
  bool focused_ = false;
};

/// Number of UTF-8 code points in s.
size_t Utf8Length(std::string_view s);
/// The first n code points of s.
std::string Utf8Prefix(std::string_view s, size_t n);

}  // namespace engine
