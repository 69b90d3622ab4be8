#pragma once
#include <cstdint>

namespace engine {

/// The seeded random-number service (xoshiro128**): the same seed gives the same sequence on every
/// platform and build, because the distributions below are our own, not the standard library's.
class Random {
 public:
  explicit Random(uint64_t seed = 0);
  /// The current engine's service, the one the game draws from, or null.
  static Random* Current();

  /// Restarts the sequence from a seed.
  void Seed(uint64_t seed);
  /// Next raw 32 bits.
  uint32_t NextUInt();
  /// Uniform integer in [min, max_exclusive); min when the range is empty.
  int Range(int min, int max_exclusive);
  /// Uniform float in [min, max] (both ends reachable).
  float Range(float min, float max);
  /// Uniform float in [0, 1].
  float Value();
  /// A digest of the generator's state, for determinism checks.
  uint64_t StateDigest() const;

 private:
  uint32_t s_[4];
};

}  // namespace engine
