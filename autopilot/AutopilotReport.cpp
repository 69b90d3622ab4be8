#include "autopilot/AutopilotReport.h"

#include <cstdio>

namespace {
std::string Fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}
std::string Count(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }
}  // namespace

std::string AutopilotReport::Line(const AutopilotLevelResult& r) {
  std::string line = "level " + std::to_string(r.level) + ": ";
  line += r.won ? "won in " + Fixed(r.seconds, 1) + " s" : "lost (" + r.reason + ") after " + Fixed(r.seconds, 1) + " s";
  line += ", " + Count(r.hits, "hit") + " (" + Count(r.plans, "plan") + ", " + Fixed(r.compute_seconds, 3) + " s of planning)";
  return line;
}

std::string AutopilotReport::Summary(const std::vector<AutopilotLevelResult>& results) {
  int won = 0;
  double total = 0;
  const AutopilotLevelResult* slowest = nullptr;
  std::string lost;
  for (const AutopilotLevelResult& r : results) {
    won += r.won;
    total += r.compute_seconds;
    if (!slowest || r.compute_seconds > slowest->compute_seconds) slowest = &r;
    if (!r.won) lost += (lost.empty() ? "" : ", ") + std::to_string(r.level);
  }
  std::string s = "autopilot: " + std::to_string(won) + " of " + Count(static_cast<int>(results.size()), "level") + " won";
  if (!lost.empty()) s += " (lost: " + lost + ")";
  if (slowest)
    s += "; planning " + Fixed(total, 2) + " s in all, " + Fixed(slowest->compute_seconds, 3) + " s at most (level " +
         std::to_string(slowest->level) + ")";
  return s;
}
