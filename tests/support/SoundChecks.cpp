/*
 * Finds the likeliest click by comparing each large step with the steps around it, one channel at
 * a time.
 */
#include "tests/support/SoundChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace test {

std::optional<Step> MostAbruptStep(const std::vector<int16_t>& samples, int channels, int rate, bool ring) {
  const size_t n = channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  if (n == 0) return std::nullopt;
  const size_t w = std::max<size_t>(1, static_cast<size_t>(rate) / 200);  // 5 ms
  std::optional<Step> worst;
  for (int ch = 0; ch < channels; ++ch) {
    // Silence before the first frame (a loop's first play too); after the last, silence or the loop's start.
    auto at = [&](size_t frame) -> int {
      if (frame < n) return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
      return ring ? samples[static_cast<size_t>(ch)] : 0;
    };
    std::vector<int> steps(n + 1);
    for (size_t f = 0; f <= n; ++f) steps[f] = at(f) - (f ? at(f - 1) : 0);
    // squares[k] sums the squares of the first k steps, so a window's sum takes one subtraction.
    std::vector<double> squares(n + 2, 0.0);
    for (size_t f = 0; f <= n; ++f) squares[f + 1] = squares[f] + static_cast<double>(steps[f]) * steps[f];
    for (size_t f = 0; f <= n; ++f) {
      const int step = std::abs(steps[f]);
      if (step < kEdgeBound) continue;
      const size_t lo = f > w ? f - w : 0, hi = std::min(n, f + w);
      // The window lo to hi holds hi - lo + 1 steps; taking out the judged one leaves the hi - lo
      // divided by below.
      const double around = squares[hi + 1] - squares[lo] - static_cast<double>(step) * step;
      const double rms = std::sqrt(around / static_cast<double>(std::max<size_t>(1, hi - lo)));
      // The floor of 1 avoids dividing by zero: a lone step of 400 between flat stretches gets
      // ratio 400.
      const double ratio = step / std::max(rms, 1.0);
      if (!worst || ratio > worst->ratio) worst = Step{f, ch, f ? at(f - 1) : 0, at(f), ratio};
    }
  }
  return worst;
}

}  // namespace test
