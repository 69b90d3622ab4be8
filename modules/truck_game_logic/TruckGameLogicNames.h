#pragma once
#include "runtime/WireDescriptors.h"

/// The names "truck_game_logic" is reached by and reacts to.
struct TruckGameLogicNames {
  static constexpr const char* system = "truck_game_logic";
  // Functions.
  /// Measures the current truck's parts afresh for a new level.
  static constexpr NamedFunction<void> start_game_logic{system, "start_game_logic"};
  /// The truck's sample points above the finish area, a percentage 0..100 (0 without parts).
  static constexpr NamedFunction<float> get_in_finish_area_percent{system, "get_in_finish_area_percent"};
  /// The level is playable again: a finishing show still running stops, "game_state" [false].
  static constexpr NamedFunction<void> set_is_finsh_false{system, "set_is_finsh_false"};
  /// Stops measuring until the controls are operated again (the controls call it for reverse).
  static constexpr NamedFunction<void> set_is_move_truck{system, "set_is_move_truck"};
  // Messages sent.
  /// Whether the level is over (won or lost: true) or playable again (false).
  static constexpr NamedMessage<bool> game_state{"game_state"};
  /// The truck is frozen for good: won, or lost.
  static constexpr NamedMessage<> game_finish{"game_finish"};
  /// The finishing show is over: the level is won.
  static constexpr NamedMessage<> game_win{"game_win"};
  // The physics layer of the finish areas.
  static constexpr const char* finish_area_layer = "FinishArea";
};
