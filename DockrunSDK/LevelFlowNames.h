#pragma once
#include "runtime/WireDescriptors.h"

/// Names of the level flow that are no module's own: the stage controller's word that a level is
/// being cleared, the finishing show's camera effects and the truck's camera points. (The modules'
/// names, the game UI's panels and messages among them, are in their own names headers.)
struct LevelFlowNames {
  /// A level is being cleared: the panels go back to the home screen.
  static constexpr NamedMessage<> build_before{"build_before"};
  /// The finishing show's camera effect starts on the truck's camera, then moves to its end point.
  static constexpr NamedMessage<> add_camera_fx{"add_camera_fx"};
  static constexpr NamedMessage<> add_camera_fx_switch{"add_camera_fx_switch"};

  // Named points of the truck.
  static constexpr const char* camera_01 = "camera_01";
  static constexpr const char* cm_end = "cm_end";
};
