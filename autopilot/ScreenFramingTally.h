#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"

namespace engine {
class Engine;
}

/// What a player saw of the truck and the bay over one attempt at a level (ScreenFrame).
struct ScreenFramingCount {
  /// Frames with the wheel held while the level runs, and those of them with the truck inside the
  /// central area and under no UI element.
  int driving_frames = 0, framed_frames = 0;
  /// The driving frames with the truck over the bay on screen (parking), and those of them with a UI
  /// element over the bay.
  int parking_frames = 0, bay_covered_frames = 0;
  /// The attempt's start was seen (the last frame before its first control), and what covered the
  /// bay and the truck then (empty: clear).
  bool start_seen = false;
  std::vector<std::string> bay_covered_by, truck_covered_by;
  /// The driving frames the truck was not framed, by why ("off screen" or the element over it).
  std::map<std::string, int> misses;
};

/// Counts, at the end of every frame, what ScreenFrame reads: each driving frame, framed or not, and
/// the bay at the start of each attempt. Reads the game and changes nothing in it.
class ScreenFramingTally {
 public:
  explicit ScreenFramingTally(engine::Engine& engine);
  /// The count since the last call (of the attempt that just ended), starting a new one.
  ScreenFramingCount Take();

 private:
  void Step();
  engine::Engine& engine_;
  engine::HookToken hook_;
  ScreenFramingCount count_;
  // The bay as the last frame before a first control saw it.
  bool start_pending_ = false;
  std::vector<std::string> start_bay_, start_truck_;
};
