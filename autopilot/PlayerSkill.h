#pragma once
#include <cstdint>
#include <string>

/// A person's limits at the controls, which the autopilot plays within: how long its finger takes to
/// act on what it reads, how often it re-decides while driving, how far from the aimed point its
/// thumb lands, and how far ahead it plans. The expert has none of them: it is the planner as it is.
/// The figures and where they come from are in docs/simulated-players.md.
struct PlayerSkill {
  std::string name = "expert";
  /// Seconds from what the player reads to what its finger does about it (0: the same frame).
  float reaction_seconds = 0;
  /// Seconds between two decisions on the wheel and the throttle while driving (0: every frame).
  float decision_seconds = 0;
  /// Spread (one standard deviation, each way) of where the thumb lands about the aimed point and of
  /// where it holds the wheel's rim, millimetres on the phone's screen (0: exact).
  float thumb_mm = 0;
  /// The share of its own delay (reaction and half a decision) the player allows for: it brakes and
  /// steers for where the truck will be when its finger acts (0: none, 1: all of it).
  float anticipation = 0;
  /// The search a plan may take: nodes expanded at each margin (0: the whole search) and changes of
  /// gear (-1: any). A plan that does not reach the bay within them drives the part of it that comes
  /// nearest, and the player plans again from there.
  int plan_nodes = 0;
  int plan_gear_changes = -1;

  /// No limit at all: the planner and follower as they are.
  bool expert() const {
    return reaction_seconds == 0 && decision_seconds == 0 && thumb_mm == 0 && anticipation == 0 && plan_nodes == 0 &&
           plan_gear_changes < 0;
  }
  /// "novice", "casual" or "expert"; throws std::invalid_argument naming the value otherwise.
  static PlayerSkill Named(const std::string& name);
  /// Pixels per millimetre of a phone's screen the given number of pixels wide (a phone's screen is
  /// about 68 mm across, whatever its pixel count).
  static float PixelsPerMillimetre(int screen_width);
  /// The seed of player k's noise in a run with this seed: each player draws its own.
  static uint64_t NoiseSeed(uint64_t seed, int player);
};
