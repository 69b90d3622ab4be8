#pragma once
#include "engine/core/Component.h"
#include "engine/scene/Callbacks.h"
#include "engine/ui/PointerEvents.h"

/// A quick series of taps on its own object opens the ad service's debugger view, then runs its
/// bound callbacks. Each tap within validClickInterval seconds (unscaled time, so a paused game
/// still counts) of the previous one counts; the validClickTimes-th fires and starts over. A tap
/// that comes too late ends the series without starting one: the next tap starts it.
class MultiClickInvoker : public engine::Component, public engine::PointerClickHandler {
 public:
  int validClickTimes = 2;
  /// Longest gap between two taps of a series, seconds.
  float validClickInterval = 1;
  int clickCount = 0;
  /// Unscaled time of the last tap, seconds since start.
  float lastClickTime = 0;
  /// Bound in data; run after the debugger view was asked for.
  engine::Callbacks onClick;

  engine::Callbacks& OnClick() { return onClick; }
  /// One tap of the series.
  void OnPointerClick(const engine::PointerEventData& e) override;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
