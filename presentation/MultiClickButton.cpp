/*
 * Counts clicks that follow each other closely and invokes the bound callbacks once enough have
 * come, or at once through OnTriggerEvent.
 */
#include "presentation/MultiClickButton.h"

#include "engine/core/Clock.h"

engine::ParentFieldsReflected MultiClickButton::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, click_count);
  DOCKRUN_FIELD(v, click_cd);
  DOCKRUN_FIELD(v, last_click_time);
  DOCKRUN_FIELD(v, current_click_count);
  DOCKRUN_FIELD(v, on_trigger_event);
  v.Method("OnClickBtn", [this](const engine::MethodArg&) { OnClickBtn(); });
  v.Method("OnTriggerEvent", [this](const engine::MethodArg&) { OnTriggerEvent(); });
  return parents;
}

void MultiClickButton::OnClickBtn() {
  const float now = engine::Time::time();
  if (now - last_click_time <= click_cd) {
    current_click_count += 1;
    if (current_click_count >= click_count) {
      // State is reset before the callbacks run. This click's time is kept, so quick clicking goes
      // on counting: with a count of 10, clicks 11 and 21 fire.
      current_click_count = 0;
      last_click_time = now;
      on_trigger_event.Invoke();
      return;
    }
  } else {
    current_click_count = 0;
  }
  last_click_time = now;
}

void MultiClickButton::OnTriggerEvent() {
  current_click_count = 0;
  on_trigger_event.Invoke();
}
