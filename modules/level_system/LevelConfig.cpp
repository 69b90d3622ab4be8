/*
 * Maps level records to the fields of their file and converts their text numbers on demand;
 * reading and converting are separate steps, so a record with a bad number can still be loaded,
 * listed and named in a message.
 */
#include "modules/level_system/LevelConfig.h"

#include <cmath>
#include <stdexcept>

#include "engine/json/NumberText.h"

void LevelConfig::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, level_name);
  DOCKRUN_FIELD(v, stage_name);
  DOCKRUN_FIELD(v, truck_name);
  DOCKRUN_FIELD(v, skin_name);
  DOCKRUN_FIELD(v, elements_prefabs);
  DOCKRUN_FIELD(v, player_health);
  DOCKRUN_FIELD(v, level_type);
  DOCKRUN_FIELD(v, level_time);
  DOCKRUN_FIELD(v, timeline_name);
  DOCKRUN_FIELD(v, truck_rotate_y);
  DOCKRUN_FIELD(v, follow_rotate_y);
}

std::string LevelConfig::Place() const { return (file.empty() ? "" : file + ": ") + "level '" + level_name + "'"; }

void LevelConfigList::Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, levels); }

namespace {
[[noreturn]] void Bad(const LevelConfig& c, const char* field, const std::string& value, const char* kind) {
  throw std::runtime_error(c.Place() + ": " + field + " \"" + value + "\" is not " + kind);
}
// Accepts what ParseInt32 accepts, so "90" gives 90; anything else ends in Bad, which does not
// return.
int32_t Whole(const LevelConfig& c, const char* field, const std::string& value) {
  int32_t out = 0;
  if (!engine::ParseInt32(value, out)) Bad(c, field, value, "a whole number");
  return out;
}
}  // namespace

LevelNumbers LevelNumbers::Of(const LevelConfig& c) {
  LevelNumbers n;
  n.player_health = Whole(c, "player_health", c.player_health);
  n.level_time = Whole(c, "level_time", c.level_time);
  n.truck_rotate_y = Whole(c, "truck_rotate_y", c.truck_rotate_y);
  // Parsing alone is not enough: an infinite or NaN angle would spoil the rotation it is used for,
  // so it is refused as well.
  if (!engine::ParseFloat(c.follow_rotate_y, n.follow_rotate_y) || !std::isfinite(n.follow_rotate_y)) Bad(c, "follow_rotate_y", c.follow_rotate_y, "a number");
  return n;
}
