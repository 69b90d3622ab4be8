#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace test {

/// Drives the UI as a player would: real pointer events pushed into engine::Input, frames stepped,
/// hits found by the real raycast. Elements are named by their panel (a root object's name, failing
/// that the first object of that name below a root, depth first) and
/// their own name below it (a name searched depth first, or a slash path; "" is the panel itself).
/// Every failure throws std::runtime_error naming the panel and element.
class UiDriver {
 public:
  explicit UiDriver(engine::Engine& engine);

  /// The element, active or not.
  engine::GameObject* Find(const std::string& panel, const std::string& element) const;
  /// The centre of the element's rectangle, screen pixels.
  engine::Vector2 CenterOf(const std::string& panel, const std::string& element) const;

  /// Presses and releases at the element's centre (a frame each). Throws when the raycast there hits
  /// something other than the element or its children (covered, inactive, zero scale, off screen).
  void Press(const std::string& panel, const std::string& element, int finger = 0);
  /// Presses at the element's centre, moves through the offsets from it (pixels, one frame each
  /// step) and releases at the last one.
  void Drag(const std::string& panel, const std::string& element, const std::vector<engine::Vector2>& offsets,
            int frames_per_step = 1, int finger = 0);
  /// Presses at the first point, moves through the rest and releases at the last (screen pixels).
  void DragPath(const std::vector<engine::Vector2>& points, int frames_per_step = 1, int finger = 0);
  /// Single pointer events, each followed by one frame.
  void Down(engine::Vector2 p, int finger = 0);
  void Move(engine::Vector2 p, int finger = 0);
  void Up(engine::Vector2 p, int finger = 0);

  /// The Text's string on the element (or its first Text below it).
  std::string Text(const std::string& panel, const std::string& element) const;
  /// Active in the hierarchy.
  bool Active(const std::string& panel, const std::string& element) const;
  /// What the screen shows of the element's graphic: its colour alpha times the canvas groups above
  /// (0..1); the groups alone for an element without a graphic.
  float Alpha(const std::string& panel, const std::string& element) const;
  /// The Image's fill amount, 0..1.
  float Fill(const std::string& panel, const std::string& element) const;
  /// Local scale.
  engine::Vector3 Scale(const std::string& panel, const std::string& element) const;
  /// The graphic's colour.
  engine::Color ColorOf(const std::string& panel, const std::string& element) const;

  void StepFrames(int n);
  /// Frames until at least seconds of unscaled time have passed.
  void StepSeconds(double seconds);

 private:
  engine::Engine& engine_;
};

}  // namespace test
