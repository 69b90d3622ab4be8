#pragma once
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace engine {

/// The mouse's left button as finger 0, as the window reports it. A button held when the window
/// loses focus is let go there (the release goes to another window; Engine::SetFocus cancels the
/// press). SDL still counts the button as down then and drops the next press, delivering only its
/// release: once focus is back, that release is taken as the whole tap it stands for.
class MouseFinger {
 public:
  static constexpr int kFingerId = 0;
  explicit MouseFinger(Input& input) : input_(input) {}
  /// The left button went down or up at `at` (pixels from the bottom left, y up).
  void Button(bool down, Vector2 at);
  /// The mouse moved to `at`; a move while the button is down drags finger 0.
  void Motion(Vector2 at);
  /// The window lost or regained the focus.
  void SetFocus(bool focused);

 private:
  Input& input_;
  bool down_ = false;
  bool focused_ = true;
  // The button was down when the focus went, and no press or release has come since.
  bool release_owed_ = false;
};

}  // namespace engine
