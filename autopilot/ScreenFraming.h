#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {
class Engine;
}

/// A rectangle on screen, pixels from the bottom left.
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Inside(const ScreenRect& outer) const { return x0 >= outer.x0 && y0 >= outer.y0 && x1 <= outer.x1 && y1 <= outer.y1; }
};

/// Something of the 3D scene as the camera shows it: the convex outline of its corners on screen.
/// behind is set when a corner lies behind the camera (it cannot be on screen whole).
struct ScreenOutline {
  std::vector<engine::Vector2> hull;
  ScreenRect bounds;
  bool behind = false;
  /// Whether the outline and the rectangle share any area.
  bool Overlaps(const ScreenRect& r) const;
};

/// A UI element drawn this frame: "panel/element" (the panel's or canvas's object, then the child
/// of it that holds the graphic) and its rectangle.
struct DrawnElement {
  std::string name;
  ScreenRect rect;
};

/// One frame of the game as the player sees it: the truck's parts and the finish bay projected
/// through the camera the scene is drawn from, and every UI element drawn over them (the driving
/// controls, the top bars, the panels and hints), laid out as the UI lays them out for the screen.
struct ScreenFrame {
  int width = 0, height = 0;
  /// Each truck part's collision boxes, one outline a part (tractor, trailer).
  std::vector<ScreenOutline> truck;
  /// Each finish-area rectangle on the ground.
  std::vector<ScreenOutline> bay;
  std::vector<DrawnElement> ui;

  /// The share of the screen each way around the centre the truck must stay in.
  static constexpr float kCentralShare = 0.8f;
  /// Reads the current frame; empty truck and bay when there is no truck, level or camera.
  static ScreenFrame Read(engine::Engine& engine);
  /// Empty when every truck part lies inside the central 80 % of the screen and under no drawn UI
  /// element; else why not: "off the left" (right, top, bottom: out of the central area that way),
  /// "behind the camera", or the first element over it.
  std::string TruckMiss() const;
  /// The drawn UI elements over any of the outlines (the bay, the truck), in drawing order.
  std::vector<std::string> CoveredBy(const std::vector<ScreenOutline>& outlines) const;
};
