#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/ControlFinger.h"
#include "autopilot/OccupancyGrid.h"
#include "autopilot/ParkingGoal.h"
#include "autopilot/PathFollower.h"
#include "autopilot/PlayerSkill.h"
#include "autopilot/ScreenButtons.h"
#include "autopilot/SignalLightReader.h"
#include "autopilot/ScreenFramingTally.h"
#include "autopilot/SoakSchedule.h"
#include "autopilot/TruckModel.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"

class TruckControlUI;

namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

/// How the autopilot did on one level.
struct AutopilotLevelResult {
  int level = 0;
  bool won = false;
  /// Game seconds from the first touch to the win (or the end), hits taken, plans made and the
  /// wall-clock seconds spent reading the level and planning.
  float seconds = 0;
  int hits = 0;
  int plans = 0;
  double compute_seconds = 0;
  /// Durability lost in the attempt (hearts), the last blow of a wreck included (the level ends in
  /// the frame it lands, before it counts as a hit).
  int hearts_lost = 0;
  /// Why it was lost or given up, empty for a win.
  std::string reason;
  /// The attempt at this level (0 first; a revive or retry after a defeat is the next one), and
  /// whether this attempt was lost on purpose (a soak run's crash).
  int attempt = 0;
  bool on_purpose = false;
  /// False for a level that never came up to be driven (it could not be built, say): a loss.
  bool came_up = true;
  /// What the player saw of the truck and the bay, when a ScreenFramingTally counted it (the
  /// autopilot itself leaves it empty).
  ScreenFramingCount on_screen;
};

/// A player made of code. Once a frame (at the frame's end, so its touches arrive with the next
/// frame's input) it looks at the game as a player sees it and touches the screen: it waits for a
/// level to be ready, reads the truck and the level's solids and finish area, plans a way into the
/// bay, drives it through the on-screen wheel and gear button, plans again when the truck leaves the
/// way or is hit, and on the victory panel presses Next. It never sets anything on the truck.
class Autopilot {
 public:
  /// Plays every level the game brings up, to last_level (0: no end); on_level is told each result as
  /// it comes, when the victory (or defeat) panel shows. Next is pressed a second later.
  /// With a soak schedule (kept by the caller) it also loses levels on purpose, answers the defeat
  /// panel with Revive or Retry and the offers as the schedule says.
  Autopilot(engine::Engine& engine, int last_level, std::function<void(const AutopilotLevelResult&)> on_level = {},
            SoakSchedule* soak = nullptr);
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  /// The first level the game is to bring up, in a run over a range: one it goes past is lost.
  void ExpectFirstLevel(int level) {
    level_ = level - 1;
    first_expected_ = true;
  }
  /// Plays within a person's limits (the expert's are none): its finger late by the reaction time and
  /// a thumb's spread off, its decisions at its own rate, its plans within its horizon. noise_seed
  /// draws the spread. Called before the first step.
  void PlayAs(const PlayerSkill& skill, uint64_t noise_seed);
  /// A lost level is played again, through the defeat panel's Retry as a player does, until it is won
  /// or `attempts` attempts at it are lost; then the run goes on to the next level.
  void RetryLostLevels(int attempts) { attempts_allowed_ = attempts; }

  /// Logs each plan's way, a point a metre ("autopilot: level N way: x,z x,z ..."; the tractor's rear
  /// axle, metres), and when no way reaches the bay, the way that came nearest to it, searched for
  /// only then: what the workshop draws of a level the autopilot cannot win. Nothing else changes.
  void LogWays() { log_ways_ = true; }

  /// The last level's result is in.
  bool finished() const { return finished_; }
  const std::vector<AutopilotLevelResult>& results() const { return results_; }
  /// Game seconds a level may take before the autopilot gives it up (levels without a time limit).
  static constexpr float kGiveUpSeconds = 150;

  /// One look and touch; the frame hook calls it.
  void Step();

 private:
  /// Attempts at one level before it is left as lost.
  static constexpr int kMaxAttempts = 6;

  enum class Phase {
    WaitLevel, Drive, StopForStretch, ChangeGear, Confirm, Finished, LeaveLevel, Crash, AnswerDefeat, WaitOut, RestartLevel
  };
  void StartLevel(engine::GameObject* truck, int level);
  void Replan(const char* why);
  void LogWay(const PlannedPath& path) const;
  void EndLevel(bool won, const std::string& reason);
  /// The autopilot cannot go on with this attempt: it is lost, or, when lost levels are retried, the
  /// clock is waited out (the defeat panel then offers Retry) or the level started again.
  void GiveUp(const std::string& reason);
  /// Where the truck will be when a finger decided on now acts, as far as the player allows for it.
  TruckPose Foresee(const TruckPose& pose, float speed, const TruckControlUI& ui) const;
  /// The player's reaction time in frames of the stepped clock.
  int ReactionFrames() const { return static_cast<int>(skill_.reaction_seconds * 60 + 0.5f); }
  /// The last tap landed off its button and the player has seen nothing come of it: it taps again.
  bool TapMissed() const { return finger_.last_tap_missed() && !finger_.pending() && !finger_.tapping(); }
  void NeverCameUp();
  void Crash(TruckControlUI& ui, float frame_seconds, bool hit);
  void TapOffer(const engine::Button* button);
  float Speed() const;
  int CurrentLevel() const;
  engine::GameObject* Truck() const;

  engine::Engine& engine_;
  SoakSchedule* soak_;
  PlayerSkill skill_;
  engine::Random noise_;
  int attempts_allowed_ = 0;
  // Driving at a person's rate: when it decides next, and what it holds until then.
  double next_decision_ = 0;
  bool holding_ = false;
  float held_wheel_ = 0;
  OfferAnswers answers_;
  // Set after a defeat is answered: the same level is played again.
  bool again_ = false;
  bool revive_ = false;
  // This attempt goes on from a revive.
  bool revived_ = false;
  int attempt_ = 0;
  // Crashing on purpose: frames of backing away left after a hit, frames held without moving.
  int back_frames_ = 0;
  int last_level_;
  std::function<void(const AutopilotLevelResult&)> on_level_;
  engine::HookToken hook_;
  ControlFinger finger_;
  Phase phase_ = Phase::WaitLevel;
  int ready_frames_ = 0;
  engine::Handle<engine::Button> last_tapped_;
  int last_tap_frame_ = 0;
  int phase_frames_ = 0;
  bool finished_ = false;
  bool log_ways_ = false;
  std::vector<AutopilotLevelResult> results_;

  // The level in play.
  AutopilotLevelResult current_;
  int level_ = 0;
  bool bonus_missed_ = false;
  bool first_expected_ = false;  // the bonus offer was let go: the next level number is one further on
  int health_ = 0, start_health_ = 0;
  double started_at_ = -1;
  int confirms_ = 0;
  int stuck_frames_ = 0;
  std::unique_ptr<TruckModel> model_;
  std::unique_ptr<OccupancyGrid> grid_;
  std::unique_ptr<ParkingGoal> goal_;
  std::unique_ptr<PathPlanner> planner_;
  std::unique_ptr<PathFollower> follower_;
  // The level's signal light as the player watches it; none without one.
  std::unique_ptr<SignalLightReader> signal_;
};
