/*
 * Maps linear progress to eased progress by handing each curve to a tweeny easing function. Input
 * outside 0..1 is clamped first, and the two ends return before the switch, so the curves have no
 * say in them.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>

namespace engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The ends are exact whatever the curve, so a tween always lands on its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  using E = tweeny::easing;
  // Run from 0 to 1, a curve yields the fraction of the way covered, which a caller can scale to
  // its own range: at t = 0.5, InQuad gives 0.25 and OutQuad 0.75.
  const float a = 0.0f, b = 1.0f;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, a, b);
    case Ease::InQuad: return E::quadraticIn.run(t, a, b);
    case Ease::OutQuad: return E::quadraticOut.run(t, a, b);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, a, b);
    case Ease::InCubic: return E::cubicIn.run(t, a, b);
    case Ease::OutCubic: return E::cubicOut.run(t, a, b);
    case Ease::InOutCubic: return E::cubicInOut.run(t, a, b);
    case Ease::InSine: return E::sinusoidalIn.run(t, a, b);
    case Ease::OutSine: return E::sinusoidalOut.run(t, a, b);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, a, b);
    case Ease::InExpo: return E::exponentialIn.run(t, a, b);
    case Ease::OutExpo: return E::exponentialOut.run(t, a, b);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, a, b);
    case Ease::InBack: return E::backIn.run(t, a, b);
    case Ease::OutBack: return E::backOut.run(t, a, b);
    case Ease::InOutBack: return E::backInOut.run(t, a, b);
    case Ease::InBounce: return E::bounceIn.run(t, a, b);
    case Ease::OutBounce: return E::bounceOut.run(t, a, b);
    case Ease::InOutBounce: return E::bounceInOut.run(t, a, b);
    case Ease::InElastic: return E::elasticIn.run(t, a, b);
    case Ease::OutElastic: return E::elasticOut.run(t, a, b);
    case Ease::InOutElastic: return E::elasticInOut.run(t, a, b);
  }
  // Reached for a value that has no case above, which then moves linearly.
  return t;
}

}  // namespace engine
