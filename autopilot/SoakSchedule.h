#pragma once
#include <cstdint>
#include <string>

/// What the autopilot does on a soak run beyond winning, decided by a seeded schedule so that two runs
/// with the same seed make the same choices: which levels it first loses on purpose (driving into
/// whatever stands ahead until the damage ends the level), and, each time the question comes up, how
/// it answers the defeat panel (Revive with its ad, then Retry, in turn), the unlock showroom (take,
/// skip), the bonus level (play, skip) and the durability offer (take with its ad, skip).
class SoakSchedule {
 public:
  explicit SoakSchedule(uint64_t seed) : seed_(seed) {}

  /// How many attempts at level are lost on purpose before it is played to win: about one level in
  /// four loses its first, one in sixteen its first three (two defeats answered by Retry with no win
  /// between bring up the durability offer); never level 1, which teaches the wheel.
  int Crashes(int level) const;
  /// The answer to the defeat panel now: true for Revive, false for Retry; each call takes a turn.
  bool Revive() { return Turn(revives_); }
  /// The answers to the offers now; each call takes a turn.
  bool TakeUnlock() { return Turn(unlocks_); }
  bool PlayBonus() { return Turn(bonuses_); }
  bool TakeDurability() { return Turn(durabilities_); }

 private:
  static bool Turn(int& count) { return count++ % 2 == 0; }
  uint64_t seed_;
  int revives_ = 0, unlocks_ = 0, bonuses_ = 0, durabilities_ = 0;
};
