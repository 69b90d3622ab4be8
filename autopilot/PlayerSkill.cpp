#include "autopilot/PlayerSkill.h"

#include <stdexcept>

#include "engine/core/Random.h"

namespace {
// A phone's screen across, millimetres: about 68 mm on the common 6 to 6.5 inch phones held upright.
constexpr float kPhoneWidthMm = 68;

// The figures and their sources: docs/simulated-players.md. Reaction, decisions, thumb, anticipation,
// plan nodes, gear changes; the expert has no limit.
const PlayerSkill kSkills[] = {
    {"novice", 0.55f, 0.5f, 2.5f, 0.5f, 1500, 1},
    {"casual", 0.35f, 0.3f, 1.8f, 1.0f, 20000, 3},
    {"expert"},
};
}  // namespace

PlayerSkill PlayerSkill::Named(const std::string& name) {
  for (const PlayerSkill& s : kSkills)
    if (s.name == name) return s;
  throw std::invalid_argument("invalid value '" + name + "' for --skill (expected novice, casual or expert)");
}

float PlayerSkill::PixelsPerMillimetre(int screen_width) { return static_cast<float>(screen_width) / kPhoneWidthMm; }

uint64_t PlayerSkill::NoiseSeed(uint64_t seed, int player) {
  // The run's seed scrambled, so that neighbouring seeds do not give neighbouring players.
  engine::Random scramble(seed);
  const uint64_t high = scramble.NextUInt();
  return (high << 32 | scramble.NextUInt()) + static_cast<uint64_t>(player);
}
