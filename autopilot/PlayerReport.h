#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"

/// One simulated player's play of one level, from a fresh save: its attempts, each until it won or
/// lost (a lost one retried through the defeat panel's Retry), until it won or lost three.
struct PlayerPlay {
  int level = 0;
  int player = 0;
  /// False when the level never came up to be played; reason says why.
  bool came_up = true;
  std::string reason;
  struct Attempt {
    bool won = false;
    /// Game seconds from the first touch to the end, and durability lost (hearts).
    float seconds = 0;
    int hearts = 0;
    /// Why it was lost, empty for a win.
    std::string reason;
    /// What the player saw (its misses are not kept in the lines).
    ScreenFramingCount on_screen = {};
  };
  std::vector<Attempt> attempts;

  bool won() const { return !attempts.empty() && attempts.back().won; }
  bool first_try() const { return !attempts.empty() && attempts.front().won; }
  int hearts_lost() const;
};

/// How the players of one skill did on one level.
struct PlayerLevelTally {
  int level = 0;
  /// Players that played it, and those for whom it never came up.
  int players = 0;
  int never_came_up = 0;
  std::string reason;
  int first_try_wins = 0;
  int wins = 0;
  double attempts_mean = 0;
  double hearts_lost_mean = 0;
  /// Over every attempt: driving frames and those with the truck framed, parking frames and those
  /// with the bay clear; attempts whose start was seen and those of them with the bay (the truck) clear.
  long long driving_frames = 0, framed_frames = 0, parking_frames = 0, bay_clear_parking = 0;
  int starts_seen = 0, bay_clear_starts = 0, truck_clear_starts = 0;
};

/// The simulated players' results: the "player:" line a player's run prints for each level, read back
/// by the run that started it, and the per-level lines, the summary and the JSON made of them.
struct PlayerReport {
  /// Attempts a player makes at a level before it leaves it lost.
  static constexpr int kAttempts = 3;

  /// "player: {...}": the play as one JSON line.
  static std::string PlayLine(const std::string& skill, const PlayerPlay& play);
  /// The play in a PlayLine's JSON (without "player: "); throws std::runtime_error naming the key or
  /// the text at fault.
  static PlayerPlay ParsePlay(const std::string& json);
  /// The play of one level by a player as the autopilot's attempts at it came.
  static PlayerPlay FromResults(int player, const std::vector<AutopilotLevelResult>& attempts);

  /// Each level's tally, in level order.
  static std::vector<PlayerLevelTally> Tally(const std::vector<PlayerPlay>& plays);
  /// "level 2: novice 9/10 first-try wins, 10/10 within three attempts, 1.1 attempts on average, 0.4
  /// hearts lost", or "level 2: novice never came up (...)"; where the screen was counted, then
  /// "; on screen 97.3 % of driving frames, bay clear at start 12/12, truck clear at start 12/12"
  /// (of the attempts' starts), then ", bay clear in 100.0 % of parking frames" when the truck came to
  /// the bay.
  static std::string LevelLine(const std::string& skill, const PlayerLevelTally& tally);
  /// "players: novice, levels 1-20, 10 a level: 180/200 first-try wins, ..." over every level.
  static std::string Summary(const std::string& skill, int players, const std::vector<PlayerLevelTally>& tallies);
  /// Everything, for the balance report: skill, seed, players a level, each level's tally and plays.
  static std::string Json(const std::string& skill, uint64_t seed, int players, const std::vector<PlayerLevelTally>& tallies,
                          const std::vector<PlayerPlay>& plays);
};
