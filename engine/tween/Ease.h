#pragma once

namespace engine {

/// Easing curves. OutQuad is the default of every tween unless a manager says otherwise.
enum class Ease {
  Linear = 0,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

/// The eased progress of t (0..1): 0 at 0 and 1 at 1; back and elastic curves overshoot between.
float Evaluate(Ease ease, float t);

}  // namespace engine
