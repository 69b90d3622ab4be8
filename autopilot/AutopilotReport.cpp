/*
 * Formats autopilot results as text and keeps no state: one function words a single result, the
 * other tallies a whole list in one pass, and both build on the same number and plural helpers.
 */
#include "autopilot/AutopilotReport.h"

#include <cstdio>

namespace {
// snprintf cuts the text to 31 characters plus the terminator, so a huge value is shortened rather
// than overrunning the buffer.
std::string Fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}
std::string Count(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }
}  // namespace

std::string AutopilotReport::Line(const AutopilotLevelResult& r) {
  std::string line = "level " + std::to_string(r.level) + ": ";
  if (r.attempt > 0) line += "attempt " + std::to_string(r.attempt + 1) + ", ";
  // Leaves before the time, hits and plans are added.
  if (!r.came_up) return line + "never came up (" + r.reason + ")";
  line += r.won ? "won in " + Fixed(r.seconds, 1) + " s"
                : std::string(r.on_purpose ? "lost on purpose" : "lost") + " (" + r.reason + ") after " + Fixed(r.seconds, 1) + " s";
  line += ", " + Count(r.hits, "hit") + " (" + Count(r.plans, "plan") + ", " + Fixed(r.compute_seconds, 3) + " s of planning)";
  return line;
}

std::string AutopilotReport::Summary(const std::vector<AutopilotLevelResult>& results) {
  int won = 0, on_purpose = 0, played = 0;
  double total = 0;
  const AutopilotLevelResult* slowest = nullptr;
  std::string lost;
  for (const AutopilotLevelResult& r : results) {
    // Added before the skip below, so planning for deliberate losses counts in the total but never
    // as the slowest.
    total += r.compute_seconds;
    if (r.on_purpose) {
      ++on_purpose;
      continue;
    }
    // Counts results, not distinct levels: level 7 lost twice, then won, gives "1 of 3 levels won
    // (lost: 7, 7)".
    ++played;
    won += r.won;
    if (!slowest || r.compute_seconds > slowest->compute_seconds) slowest = &r;
    if (!r.won) lost += (lost.empty() ? "" : ", ") + std::to_string(r.level);
  }
  std::string s = "autopilot: " + std::to_string(won) + " of " + Count(played, "level") + " won";
  if (!lost.empty()) s += " (lost: " + lost + ")";
  if (on_purpose) s += ", " + std::to_string(on_purpose) + " lost on purpose";
  // Null when the list is empty or holds only deliberate losses.
  if (slowest)
    s += "; planning " + Fixed(total, 2) + " s in all, " + Fixed(slowest->compute_seconds, 3) + " s at most (level " +
         std::to_string(slowest->level) + ")";
  return s;
}
