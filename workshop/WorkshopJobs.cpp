#include "workshop/WorkshopJobs.h"

namespace {
bool Begins(const std::string& s, const char* with) { return s.rfind(with, 0) == 0; }
}  // namespace

std::string WhyNotWon(const std::string& reason) {
  if (reason.empty()) return "";
  if (reason == "no way found") return "the bay is unreachable: the planner finds no way into it from the start";
  if (reason == "out of time") return "no time: the clock runs out before the truck is parked";
  if (reason == "wrecked") return "wrecked: the truck's durability runs out against the parts";
  if (reason == "parked short of the share") return "the truck parks, but short of the required share";
  if (Begins(reason, "gave up after")) return "stuck: no way into the bay found before it " + reason;
  if (Begins(reason, "no level to drive")) return "the level never came up: the game could not build it";
  return reason;
}
