#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Callbacks.h"

/// Fires its bound callbacks after a burst of quick clicks: bind a button's click to OnClickBtn.
/// A click within click_cd seconds (scaled game time) of the previous one counts; the count-th
/// counted click fires, so with the defaults a burst of 11 clicks fires on the 11th (the first click
/// only starts the burst). A slower click resets the count and is not counted itself.
class MultiClickButton : public engine::Component {
 public:
  float click_count = 10;
  /// Longest gap between two clicks of a burst, seconds.
  float click_cd = 0.2f;
  /// Game time of the last click, seconds.
  float last_click_time = 0;
  float current_click_count = 0;
  /// Bound in data ("on_trigger_event").
  engine::Callbacks on_trigger_event;

  /// One click of the burst.
  void OnClickBtn();
  /// Resets the count and fires at once.
  void OnTriggerEvent();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
