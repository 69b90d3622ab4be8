/*
 * Rewords the reason a simulated run was lost for the workshop's maker, by exact match or by
 * opening words; an unknown reason passes through as it came.
 */
#include "workshop/WorkshopJobs.h"

namespace {
bool Begins(const std::string& s, const char* with) { return s.rfind(with, 0) == 0; }
}  // namespace

std::string WhyNotWon(const std::string& reason) {
  if (reason.empty()) return "";
  if (reason == "no way found") return "bay unreachable: no way into it";
  if (reason == "out of time") return "no time: the clock ran out";
  if (reason == "wrecked") return "wrecked against the parts";
  if (reason == "parked short of the share") return "parked short of the share";
  // Keeps the details: "gave up after 3 tries" becomes "stuck: gave up after 3 tries".
  if (Begins(reason, "gave up after")) return "stuck: " + reason;
  if (Begins(reason, "no level to drive")) return "never came up: the level does not build";
  return reason;
}
