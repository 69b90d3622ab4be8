#include "autopilot/PlayerSkill.h"

#include <stdexcept>

#include "engine/core/Random.h"

namespace {
// A phone's screen across, millimetres: about 68 mm on the common 6 to 6.5 inch phones held upright.
constexpr float kPhoneWidthMm = 68;
}  // namespace

PlayerSkill PlayerSkill::Named(const std::string& name) {
  PlayerSkill s;
  s.name = name;
  if (name == "expert") return s;
  if (name == "novice") {
    s.reaction_seconds = 0.55f;
    s.decision_seconds = 0.5f;
    s.thumb_mm = 2.5f;
    s.anticipation = 0.5f;
    s.plan_nodes = 1500;
    s.plan_gear_changes = 1;
    return s;
  }
  if (name == "casual") {
    s.reaction_seconds = 0.35f;
    s.decision_seconds = 0.3f;
    s.thumb_mm = 1.8f;
    s.anticipation = 1.0f;
    s.plan_nodes = 20000;
    s.plan_gear_changes = 3;
    return s;
  }
  throw std::invalid_argument("invalid value '" + name + "' for --skill (expected novice, casual or expert)");
}

const std::vector<std::string>& PlayerSkill::Names() {
  static const std::vector<std::string> names{"novice", "casual", "expert"};
  return names;
}

float PlayerSkill::PixelsPerMillimetre(int screen_width) { return static_cast<float>(screen_width) / kPhoneWidthMm; }

uint64_t PlayerSkill::NoiseSeed(uint64_t seed, int player) {
  // The run's seed scrambled, so that neighbouring seeds do not give neighbouring players.
  engine::Random scramble(seed);
  const uint64_t base = uint64_t{scramble.NextUInt()} << 32 | scramble.NextUInt();
  return base + static_cast<uint64_t>(player);
}
