#include "engine/frame_loop/MouseFinger.h"

namespace engine {

void MouseFinger::Button(bool down, Vector2 at) {
  const bool owed = release_owed_;
  release_owed_ = false;
  if (down) {
    down_ = true;
    input_.Push({PointerEvent::Type::Down, kFingerId, at});
    return;
  }
  if (down_) {
    down_ = false;
    input_.Push({PointerEvent::Type::Up, kFingerId, at});
    return;
  }
  // A release that reaches the window while it is away is the held press's own, already cancelled.
  if (owed && focused_) {
    input_.Push({PointerEvent::Type::Down, kFingerId, at});
    input_.Push({PointerEvent::Type::Up, kFingerId, at});
  }
}

void MouseFinger::Motion(Vector2 at) {
  if (down_) input_.Push({PointerEvent::Type::Move, kFingerId, at});
}

void MouseFinger::SetFocus(bool focused) {
  focused_ = focused;
  if (!focused && down_) {
    down_ = false;
    release_owed_ = true;
  }
}

}  // namespace engine
