#include "autopilot/SoakSchedule.h"

namespace {
// splitmix64: a level's draw depends on the seed and the level alone, not on what came before.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

int SoakSchedule::Crashes(int level) const {
  if (level <= 1) return 0;
  const uint64_t draw = Mix(seed_ ^ (static_cast<uint64_t>(level) << 32)) % 16;
  return draw == 0 ? 3 : draw < 4 ? 1 : 0;
}
