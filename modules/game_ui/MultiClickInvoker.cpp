/*
 * Measures each tap against the one before it, using clickCount and lastClickTime as the state
 * kept between taps.
 */
#include "modules/game_ui/MultiClickInvoker.h"

#include "ads_behavior/AdsSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Clock.h"

void MultiClickInvoker::OnPointerClick(const engine::PointerEventData&) {
  const float now = engine::Time::unscaled_time();
  if (clickCount != 0 && now - lastClickTime <= validClickInterval) {
    clickCount += 1;
    if (clickCount == validClickTimes) {
      engine::Log::Info("点击");
      if (AdsSystem::instance) AdsSystem::instance->ShowDebug(mediation_item_name);
      // Cleared before the callbacks run, so they already find a finished series.
      clickCount = 0;
      onClick.Invoke();
    }
  } else if (clickCount != 0) {
    clickCount = 0;
  } else {
    clickCount = 1;
  }
  // Updated on late taps too; with an interval of 1, taps at 0, 0.8 and 1.6 s form one series.
  lastClickTime = now;
}

engine::ParentFieldsReflected MultiClickInvoker::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, validClickTimes);
  DOCKRUN_FIELD(v, validClickInterval);
  DOCKRUN_FIELD(v, clickCount);
  DOCKRUN_FIELD(v, lastClickTime);
  DOCKRUN_FIELD(v, onClick);
  return parents;
}
