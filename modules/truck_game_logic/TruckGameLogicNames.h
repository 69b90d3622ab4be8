#pragma once

/// The names "truck_game_logic" is reached by and reacts to.
struct TruckGameLogicNames {
  static constexpr const char* system = "truck_game_logic";
  // Functions.
  static constexpr const char* start_game_logic = "start_game_logic";
  static constexpr const char* get_in_finish_area_percent = "get_in_finish_area_percent";
  static constexpr const char* set_is_finsh_false = "set_is_finsh_false";
  static constexpr const char* set_is_move_truck = "set_is_move_truck";
  // Messages sent.
  static constexpr const char* game_state = "game_state";
  static constexpr const char* game_finish = "game_finish";
  static constexpr const char* game_win = "game_win";
  // The physics layer of the finish areas.
  static constexpr const char* finish_area_layer = "FinishArea";
};
