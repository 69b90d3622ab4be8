#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;
class Transform;

/// Makes tweens and hands them to the current TweenManager (which must exist: std::logic_error
/// otherwise). Durations in seconds. Each tween targets the object it changes.
struct Tweens {
  /// Any float through a getter and a setter; target (optional) ties its life to an object.
  static Tween& To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                   Object* target = nullptr);
  static Tween& To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration,
                   Object* target = nullptr);
  static Tween& To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
                   Object* target = nullptr);
  static Tween& To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
                   Object* target = nullptr);

  /// World position, pixels for UI elements, metres in the scene.
  static Tween& Move(Transform* t, Vector3 end, float duration);
  static Tween& LocalMove(Transform* t, Vector3 end, float duration);
  /// Local scale.
  static Tween& Scale(Transform* t, Vector3 end, float duration);
  static Tween& Scale(Transform* t, float end, float duration);
  /// Local Euler angles, degrees.
  static Tween& LocalRotate(Transform* t, Vector3 end_deg, float duration);
  /// Anchored position, reference units.
  static Tween& AnchorPos(RectTransform* rt, Vector2 end, float duration);
  /// Colour alpha of a graphic, 0..1.
  static Tween& Fade(Graphic* g, float end, float duration);
  /// Alpha of a canvas group, 0..1.
  static Tween& Fade(CanvasGroup* g, float end, float duration);
  static Tween& ColorTo(Graphic* g, Color end, float duration);
  /// Fill amount of an image, 0..1.
  static Tween& Fill(Image* image, float end, float duration);

  /// Shakes away from the start and back: vibrato half-swings, each swing back reaching elasticity
  /// (0..1) of the swing out, the amplitude falling to zero, so it ends exactly at the start.
  static Tween& PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween& PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween& PunchAnchorPos(RectTransform* rt, Vector2 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
  /// Counts a text from one integer to another, written with thousands separators ("12,345").
  static Tween& Counter(Text* text, int64_t from, int64_t to, float duration);
  /// Types a string into a text a character (code point) at a time.
  static Tween& Typewriter(Text* text, std::string full, float duration);
  /// An empty sequence to fill with Append, Join and the rest.
  static Sequence& MakeSequence();
  /// Calls f after delay seconds.
  static Tween& DelayedCall(float delay, std::function<void()> f);
};

/// An integer with "," between groups of three digits ("-1,234,567").
std::string FormatThousands(int64_t value);

}  // namespace engine
