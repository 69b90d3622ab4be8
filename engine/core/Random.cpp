/*
 * Expands a 64-bit seed into four 32-bit state words and steps them with xors, shifts and
 * rotations. The integer and float distributions draw through NextUInt, so they share one sequence
 * and the order of calls decides what each caller gets.
 */
#include "engine/core/Random.h"

#include "engine/core/ServiceTable.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31: at 0 the right shift by 32 would be undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }
Random* Random::Current() { return ServiceTable::FindCurrent<Random>(); }

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero on every step and return 0 forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextUInt() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widened first, since the distance from a very negative min to a large max overflows int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // For span 10, limit is 4294967290, so the six highest draws are thrown away and one call may
  // consume several.
  uint64_t v;
  do v = NextUInt();
  while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

// The top 24 bits fit a float exactly; 0xFFFFFF divides to exactly 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

uint64_t Random::StateDigest() const {
  return (uint64_t{s_[0]} << 32 | s_[1]) ^ ((uint64_t{s_[2]} << 32 | s_[3]) * 0x9E3779B97F4A7C15ull);
}

}  // namespace engine
