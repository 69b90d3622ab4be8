/*
 * Turns the results of simulated players' attempts at levels into log lines, per-level tallies, a
 * summary and a JSON report. FromResults gathers one player's attempts into a play, PlayLine
 * writes it as one line of JSON, and ParsePlay checks such JSON and builds the play again. Tally
 * then groups plays by level, and LevelLine, Summary and Json work from those tallies, so Tally
 * has to run before them. No state is kept between calls. Input that ParsePlay refuses ends in a
 * std::runtime_error naming the place.
 */
#include "autopilot/PlayerReport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/json/JsonReader.h"

namespace {
using nlohmann::json;

std::string Fixed(double v, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}
// Rounds to one decimal, halves away from zero: 12.34 becomes 123.4, then 123, then 12.3. Seconds
// read back from a player line therefore carry tenths at best.
double Tenths(double v) { return std::round(v * 10) / 10; }
double Hundredths(double v) { return std::round(v * 100) / 100; }

// Serves a single level as well as Summary's total, so the means must already be divided by the
// players; here they are only formatted.
std::string Counts(const PlayerLevelTally& t) {
  const std::string of = "/" + std::to_string(t.players);
  std::string s = std::to_string(t.first_try_wins) + of + " first-try wins, " + std::to_string(t.wins) + of +
                  " within three attempts, " + Fixed(t.attempts_mean, 1) + " attempts on average, " +
                  Fixed(t.hearts_lost_mean, 1) + " hearts lost";
  // Either count brings in the screen part. With starts seen but no driving frames the share is
  // printed as "-", which avoids a division by zero. Multiplying by 100.0 first keeps the division
  // out of integers: 45 framed of 60 gives 75.0.
  if (t.driving_frames || t.starts_seen)
    s += "; on screen " + (t.driving_frames ? Fixed(100.0 * t.framed_frames / t.driving_frames, 1) : std::string("-")) +
         " % of driving frames, bay clear at start " + std::to_string(t.bay_clear_starts) + "/" + std::to_string(t.starts_seen) +
         ", truck clear at start " + std::to_string(t.truck_clear_starts) + "/" + std::to_string(t.starts_seen);
  if (t.parking_frames)
    s += ", bay clear in " + Fixed(100.0 * t.bay_clear_parking / t.parking_frames, 1) + " % of parking frames";
  return s;
}

json PlayJson(const PlayerPlay& play) {
  json attempts = json::array();
  for (const PlayerPlay::Attempt& a : play.attempts) {
    json attempt = {{"won", a.won}, {"seconds", Tenths(a.seconds)}, {"hearts_lost", a.hearts}, {"reason", a.reason}};
    const ScreenFramingCount& c = a.on_screen;
    // An attempt without any driving frame or seen start gets no "on_screen" key at all, and
    // ParsePlay accepts its absence.
    if (c.driving_frames || c.start_seen)
      attempt["on_screen"] = {{"driving_frames", c.driving_frames}, {"framed_frames", c.framed_frames},
                              {"parking_frames", c.parking_frames}, {"bay_covered_frames", c.bay_covered_frames},
                              {"start_seen", c.start_seen}, {"bay_covered_by", c.bay_covered_by},
                              {"truck_covered_by", c.truck_covered_by}};
    attempts.push_back(attempt);
  }
  json j = {{"player", play.player}, {"came_up", play.came_up}, {"attempts", attempts}};
  // Written just for a play that did not come up, the one case in which ParsePlay demands the key.
  if (!play.came_up) j["reason"] = play.reason;
  return j;
}

// Reads one required key and turns both failures, a missing key and a value of the wrong kind,
// into a runtime_error that starts with where. On a JSON value that is not an object, find returns
// end(), so a bare number in the attempts list is reported as a missing key.
template <class T>
T Field(const json& j, const char* key, const std::string& where) {
  const auto it = j.find(key);
  if (it == j.end()) throw std::runtime_error(where + ": no key '" + key + "'");
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(where + ": key '" + key + "' is not what it should be: " + it->dump());
  }
}
}  // namespace

int PlayerPlay::hearts_lost() const {
  int hearts = 0;
  for (const Attempt& a : attempts) hearts += a.hearts;
  return hearts;
}

PlayerPlay PlayerReport::FromResults(int player, const std::vector<AutopilotLevelResult>& attempts) {
  PlayerPlay play;
  play.player = player;
  for (const AutopilotLevelResult& r : attempts) {
    play.level = r.level;
    if (!r.came_up) {
      play.came_up = false;
      play.reason = r.reason;
      // A single result that did not come up marks the whole play, yet attempts already gathered
      // stay and later ones are still added. With several such results the last reason stands.
      continue;
    }
    play.attempts.push_back({r.won, r.seconds, r.hearts_lost, r.reason, r.on_screen});
    // Cleared in the play's own copy, as neither the JSON nor the tally uses the misses; the
    // caller's results keep theirs.
    play.attempts.back().on_screen.misses.clear();
  }
  return play;
}

std::string PlayerReport::PlayLine(const std::string& skill, const PlayerPlay& play) {
  json j = PlayJson(play);
  j["level"] = play.level;
  j["skill"] = skill;
  // The prefix is not JSON: ParsePlay takes the text after it. Line breaks inside strings are
  // escaped by dump, so the play stays on one line.
  return "player: " + j.dump();
}

PlayerPlay PlayerReport::ParsePlay(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error("not a player line (" + std::string(e.what()) + "): " + text);
  }
  if (!j.is_object()) throw std::runtime_error("not a player line (not a JSON object): " + text);
  PlayerPlay play;
  // Level and player are read first so that every later message can name them.
  play.level = Field<int>(j, "level", "player line");
  play.player = Field<int>(j, "player", "player line");
  const std::string where = "player line of level " + std::to_string(play.level) + ", player " + std::to_string(play.player);
  play.came_up = Field<bool>(j, "came_up", where);
  if (!play.came_up) play.reason = Field<std::string>(j, "reason", where);
  const json list = Field<json>(j, "attempts", where);
  if (!list.is_array()) throw std::runtime_error(where + ": key 'attempts' is not a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + ", attempt " + std::to_string(i + 1);
    // Braced values are evaluated left to right, so the first bad key in this order is the one
    // reported. The screen counts keep their defaults unless the block below fills them.
    PlayerPlay::Attempt a{Field<bool>(list[i], "won", at), Field<float>(list[i], "seconds", at),
                          Field<int>(list[i], "hearts_lost", at), Field<std::string>(list[i], "reason", at)};
    if (list[i].contains("on_screen")) {
      const json screen = Field<json>(list[i], "on_screen", at);
      const std::string there = at + ", on_screen";
      ScreenFramingCount& c = a.on_screen;
      c.driving_frames = Field<int>(screen, "driving_frames", there);
      c.framed_frames = Field<int>(screen, "framed_frames", there);
      c.parking_frames = Field<int>(screen, "parking_frames", there);
      c.bay_covered_frames = Field<int>(screen, "bay_covered_frames", there);
      c.start_seen = Field<bool>(screen, "start_seen", there);
      c.bay_covered_by = Field<std::vector<std::string>>(screen, "bay_covered_by", there);
      c.truck_covered_by = Field<std::vector<std::string>>(screen, "truck_covered_by", there);
    }
    play.attempts.push_back(std::move(a));
  }
  // A play that came up needs 1 to kAttempts attempts; one that did not may have an empty list.
  if (play.came_up && (play.attempts.empty() || play.attempts.size() > static_cast<size_t>(kAttempts)))
    throw std::runtime_error(where + ": " + std::to_string(play.attempts.size()) + " attempts, not 1 to " + std::to_string(kAttempts));
  return play;
}

std::vector<PlayerLevelTally> PlayerReport::Tally(const std::vector<PlayerPlay>& plays) {
  // The map keeps levels in ascending order and merges plays of the same level in whatever order
  // they come. Summary's range relies on that order.
  std::map<int, PlayerLevelTally> levels;
  for (const PlayerPlay& p : plays) {
    PlayerLevelTally& t = levels[p.level];
    t.level = p.level;
    // Such a play counts neither as a player nor in the means, and its attempts are skipped. The
    // tally keeps the last reason met.
    if (!p.came_up) {
      ++t.never_came_up;
      t.reason = p.reason;
      continue;
    }
    ++t.players;
    t.first_try_wins += p.first_try();
    t.wins += p.won();
    // Both mean fields hold plain sums until the loop at the end divides them.
    t.attempts_mean += static_cast<double>(p.attempts.size());
    t.hearts_lost_mean += p.hearts_lost();
    for (const PlayerPlay::Attempt& a : p.attempts) {
      const ScreenFramingCount& c = a.on_screen;
      t.driving_frames += c.driving_frames;
      t.framed_frames += c.framed_frames;
      t.parking_frames += c.parking_frames;
      // Counts the clear frames, the complement of the covered ones: 200 parking frames with 30
      // covered add 170.
      t.bay_clear_parking += c.parking_frames - c.bay_covered_frames;
      t.starts_seen += c.start_seen;
      // An empty list means a clear bay only if the start was seen; without that check, attempts
      // with no screen data would count as clear.
      t.bay_clear_starts += c.start_seen && c.bay_covered_by.empty();
      t.truck_clear_starts += c.start_seen && c.truck_covered_by.empty();
    }
  }
  std::vector<PlayerLevelTally> out;
  for (auto& [level, t] : levels) {
    // A level that came up for nobody has no players to divide by and keeps its means as they are.
    // Otherwise three players with 1, 3 and 2 attempts give 6 / 3 = 2.0.
    if (t.players) {
      t.attempts_mean /= t.players;
      t.hearts_lost_mean /= t.players;
    }
    out.push_back(t);
  }
  return out;
}

std::string PlayerReport::LevelLine(const std::string& skill, const PlayerLevelTally& t) {
  std::string line = "level " + std::to_string(t.level) + ": " + skill + " ";
  if (!t.players) return line + "never came up (" + t.reason + ")";
  line += Counts(t);
  if (t.never_came_up) line += "; it never came up for " + std::to_string(t.never_came_up) + " more (" + t.reason + ")";
  return line;
}

std::string PlayerReport::Summary(const std::string& skill, int players, const std::vector<PlayerLevelTally>& tallies) {
  PlayerLevelTally all;
  int never = 0;
  for (const PlayerLevelTally& t : tallies) {
    all.players += t.players;
    all.first_try_wins += t.first_try_wins;
    all.wins += t.wins;
    // Weights each level's mean by its players, which restores the sum. Four players at 1.5 and
    // one at 3.0 give 9 / 5 = 1.8, where averaging the two means would give 2.25.
    all.attempts_mean += t.attempts_mean * t.players;
    all.hearts_lost_mean += t.hearts_lost_mean * t.players;
    all.driving_frames += t.driving_frames;
    all.framed_frames += t.framed_frames;
    all.parking_frames += t.parking_frames;
    all.bay_clear_parking += t.bay_clear_parking;
    all.starts_seen += t.starts_seen;
    all.bay_clear_starts += t.bay_clear_starts;
    all.truck_clear_starts += t.truck_clear_starts;
    // Counts levels that came up for no player; a level that failed for some of them is told by
    // LevelLine alone.
    never += t.players == 0;
  }
  if (all.players) {
    all.attempts_mean /= all.players;
    all.hearts_lost_mean /= all.players;
  }
  // Takes the first and last tally as the ends, so the list must be sorted by level. Gaps do not
  // show: levels 3, 5 and 9 read "levels 3-9".
  std::string range = tallies.empty() ? std::string("no level")
                      : tallies.size() == 1 ? "level " + std::to_string(tallies.front().level)
                                            : "levels " + std::to_string(tallies.front().level) + "-" + std::to_string(tallies.back().level);
  std::string s = "players: " + skill + ", " + range + ", " + std::to_string(players) + " a level: " + Counts(all);
  if (never) s += "; " + std::to_string(never) + (never == 1 ? " level" : " levels") + " never came up";
  return s;
}

std::string PlayerReport::Json(const std::string& skill, uint64_t seed, int players, const std::vector<PlayerLevelTally>& tallies,
                               const std::vector<PlayerPlay>& plays) {
  json levels = json::array();
  for (const PlayerLevelTally& t : tallies) {
    json list = json::array();
    // Plays are matched to tallies by level, in their given order; a play whose level has no tally
    // is left out.
    for (const PlayerPlay& p : plays)
      if (p.level == t.level) list.push_back(PlayJson(p));
    levels.push_back({{"level", t.level}, {"players", t.players}, {"never_came_up", t.never_came_up},
                      {"first_try_wins", t.first_try_wins}, {"wins", t.wins}, {"attempts_mean", Hundredths(t.attempts_mean)},
                      {"hearts_lost_mean", Hundredths(t.hearts_lost_mean)}, {"driving_frames", t.driving_frames},
                      {"framed_frames", t.framed_frames}, {"parking_frames", t.parking_frames},
                      {"bay_clear_parking", t.bay_clear_parking}, {"starts_seen", t.starts_seen},
                      {"bay_clear_starts", t.bay_clear_starts}, {"truck_clear_starts", t.truck_clear_starts}, {"plays", list}});
  }
  const json j = {{"skill", skill}, {"seed", seed}, {"players", players}, {"attempts", kAttempts}, {"levels", levels}};
  return j.dump(1) + "\n";
}
