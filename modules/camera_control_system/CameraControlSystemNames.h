#pragma once
#include "runtime/WireDescriptors.h"

/// The gameplay camera's names on the wire: its module and system and its named functions. (The
/// drag messages it hears are the driving controls', in TruckControlUINames.)
struct CameraControlSystemNames {
  /// The module (catalogue item and object name) and the system its named functions are registered under.
  static constexpr const char* camera_control_system = "camera_control_system";

  // Named functions.
  /// Binds the camera to the current truck's rig and points and to the level's goal.
  static constexpr NamedFunction<void> build_camera_control_system{camera_control_system, "build_camera_control_system"};
  /// Holds (true) or frees the camera's framing; the new value.
  static constexpr NamedFunction<bool, bool> set_pause{camera_control_system, "set_pause"};
};
