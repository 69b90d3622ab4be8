#pragma once

/// The names "camera_control_system" answers to and listens for.
struct CameraControlNames {
  static constexpr const char* system = "camera_control_system";
  static constexpr const char* build_camera_control_system = "build_camera_control_system";
  static constexpr const char* set_pause = "set_pause";
  /// Sent by the driving controls when a steering drag begins and ends.
  static constexpr const char* truck_control_ui_on_drag_begin = "truck_control_ui_on_drag_begin";
  static constexpr const char* truck_control_ui_on_drag_finish = "truck_control_ui_on_drag_finish";
};
