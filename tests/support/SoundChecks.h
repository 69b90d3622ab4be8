#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace test {

/// The largest sample a sound may start or end on, and the smallest step that can count as a click:
/// 1 % of full scale (-40 dBFS), at least 14 dB under the quietest shipped sound's sounding level and
/// masked by the sound that starts there. The engine loops once started on 3581 and 4615.
inline constexpr int kEdgeBound = 328;
/// A step this many times the RMS of the steps within 5 ms around it is a click. The step's size alone
/// cannot tell (the crash's bright noise steps by 17711); its height over the sound around it can: a
/// sound's own steps stand at most 7 times above their neighbours (12.5 for the fireworks' crackle,
/// grains made to crackle), a sound that starts on a step 30 to 100 times, in a clip or in a mix.
inline constexpr double kClickRatio = 20;

/// A step from one sample to the next.
struct Step {
  /// The frame the step leads into (the frame count for the step past the last one).
  size_t frame = 0;
  int channel = 0;
  int from = 0, to = 0;
  /// |to - from| over the RMS of the steps within 5 ms on either side.
  double ratio = 0;
};

/// The step of at least kEdgeBound that stands out most from the steps around it, in interleaved
/// 16-bit samples at rate hertz: the sound rises from silence and falls back into it, or, with ring
/// (a loop), runs on into its own start. None when no step reaches kEdgeBound.
std::optional<Step> MostAbruptStep(const std::vector<int16_t>& samples, int channels, int rate, bool ring);

}  // namespace test
