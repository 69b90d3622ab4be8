#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

/// One pointer event in pixels from the bottom left of the screen, y up. Cancel ends a press that
/// will see no release (the app lost the foreground with the finger down): up, and no click.
struct PointerEvent {
  enum class Type { Down, Move, Up, Cancel };
  Type type = Type::Down;
  int finger_id = 0;
  Vector2 position;
};

/// A pointer that is down now.
struct Pointer {
  int finger_id = 0;
  Vector2 position;
  Vector2 press_position;
};

/// Named axes, named buttons and the queue of pointer events. Fed by SDL in the window and by tests
/// headless; events and button presses that arrive between frames become this frame's when the frame
/// begins.
class Input {
 public:
  /// The current engine's input, or null.
  static Input* Current();

  /// Queues an event for the next frame.
  void Push(const PointerEvent& e);
  /// Queues a cancel for every pointer that is down, or will be once the queued events are taken, at
  /// its last position, in the order they went down.
  void CancelPointers();
  /// Sets a named axis ("Horizontal", "Vertical"), -1..1.
  void SetAxis(std::string_view name, float value);
  /// The axis value, 0 for an unknown axis.
  float GetAxis(std::string_view name) const;
  /// Sets a named button ("Drive", "Gear") held or released; going down counts as a press.
  void SetButton(std::string_view name, bool down);
  /// True while the button is held; false for an unknown button.
  bool GetButton(std::string_view name) const;
  /// True in the frame after the button went down (also when it was let go again before the frame).
  bool GetButtonDown(std::string_view name) const;

  /// Moves the queued events and button presses into this frame and updates the pointers that are down.
  void BeginFrame();
  /// Events that arrived for this frame, in order.
  const std::vector<PointerEvent>& frame_events() const { return frame_events_; }
  /// Pointers down now, in the order they went down.
  const std::vector<Pointer>& pointers() const { return pointers_; }

  /// A named button as this frame sees it.
  struct ButtonState {
    std::string name;
    bool down = false;
    /// Went down since the last frame began (GetButtonDown).
    bool pressed = false;
  };
  /// The axes held away from 0, and those set since the frame before this one began, by name, -1..1.
  /// An axis at 0 that a whole frame has seen is forgotten (it reads 0 all the same).
  std::map<std::string, float, std::less<>> axes() const;
  /// The buttons held, pressed this frame, or set since the frame before this one began, by name. A
  /// button let go that a whole frame has seen let go is forgotten (it reads up all the same).
  std::vector<ButtonState> buttons() const;

 private:
  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frame_events_;
  std::vector<Pointer> pointers_;
  // "set" marks a value given since the last BeginFrame: it is kept for the frame that begins next,
  // so that frame (and whoever reads every frame) sees it, even when it is the rest value.
  struct Axis {
    float value = 0;
    bool set = false;
  };
  std::map<std::string, Axis, std::less<>> axes_;
  struct Button {
    bool down = false;
    bool set = false;
    int queued_presses = 0, frame_presses = 0;
  };
  std::map<std::string, Button, std::less<>> buttons_;

  // The pointers down once e is taken.
  static void ApplyTo(std::vector<Pointer>& pointers, const PointerEvent& e);
};

}  // namespace engine
