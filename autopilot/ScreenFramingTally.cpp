/*
 * Sorts each frame's end by the control flags: before the first control it only remembers what
 * covers the bay and the truck, and while driving it adds to the count. The first started frame
 * moves that memory into the count. Take hands the count over and leaves a fresh one, so it
 * belongs between attempts.
 */
#include "autopilot/ScreenFramingTally.h"

#include <algorithm>
#include <utility>

#include "autopilot/ControlFinger.h"
#include "autopilot/ScreenFraming.h"
#include "engine/frame_loop/Engine.h"
#include "modules/truck_control_ui/TruckControlUI.h"

ScreenFramingTally::ScreenFramingTally(engine::Engine& engine) : engine_(engine) {
  // Before the autopilot's own end-of-frame step, which may take the count.
  hook_ = engine.hooks().Add(engine::FramePhase::EndOfFrame, 850, [this] { Step(); });
}

ScreenFramingCount ScreenFramingTally::Take() { return std::exchange(count_, {}); }

void ScreenFramingTally::Step() {
  const TruckControlUI* controls = ControlFinger::Controls();
  if (!controls) return;
  if (!controls->is_start) {
    // Not yet played: the level's start as the player sees it until the first control.
    const ScreenFrame frame = ScreenFrame::Read(engine_);
    // Each waiting frame replaces the last, and one without bay or truck withdraws the memory.
    start_pending_ = !frame.bay.empty() && !frame.truck.empty();
    if (start_pending_) {
      start_bay_ = frame.CoveredBy(frame.bay);
      start_truck_ = frame.CoveredBy(frame.truck);
    }
    return;
  }
  if (start_pending_) {
    count_.start_seen = true;
    count_.bay_covered_by = std::move(start_bay_);
    count_.truck_covered_by = std::move(start_truck_);
    start_pending_ = false;
  }
  if (!controls->is_accelerated || controls->is_game_over) return;
  ++count_.driving_frames;
  const ScreenFrame frame = ScreenFrame::Read(engine_);
  const std::string miss = frame.TruckMiss();
  if (miss.empty())
    ++count_.framed_frames;
  else
    ++count_.misses[miss];
  // This takes the box around the bay, not its outline, so at a slanted bay parking can begin
  // slightly early.
  const bool parking = std::any_of(frame.truck.begin(), frame.truck.end(), [&](const ScreenOutline& part) {
    return std::any_of(frame.bay.begin(), frame.bay.end(), [&](const ScreenOutline& bay) { return part.Overlaps(bay.bounds); });
  });
  if (!parking) return;
  ++count_.parking_frames;
  if (!frame.CoveredBy(frame.bay).empty()) ++count_.bay_covered_frames;
}
