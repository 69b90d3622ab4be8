#pragma once

namespace engine {

/// The size of the screen the UI is laid out on, in pixels. Set by the window and screenshot code
/// each frame and by tests; 1080 × 1920 until told otherwise.
class Screen {
 public:
  /// Width in pixels.
  static int width();
  /// Height in pixels.
  static int height();
  /// Sets the size in pixels (at least 1 × 1).
  static void SetSize(int width, int height);
  /// Goes up by one whenever the size changes, so layouts know when to refresh.
  static int version();
};

}  // namespace engine
