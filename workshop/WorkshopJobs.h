#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "workshop/LevelDocument.h"

/// How one simulated player of a skill did on the level.
struct ProvedSkill {
  std::string skill;
  bool came_up = false, won = false;
  int attempts = 0, hearts_lost = 0;
  /// Game seconds of the winning (or last) attempt; wall-clock seconds the planner took in all.
  double seconds = 0, planning_seconds = 0;
  /// Why it was not won, in the workshop's words ("" for a win).
  std::string why;
  /// The planner's last plan as it logged it ("27.5 m towards the bay"); "" for none.
  std::string last_plan;
  /// The last way it planned, or when it found none into the bay the way that came nearest: ground
  /// points (x, z metres), the tractor's rear axle. Empty when the run did not log its ways.
  std::vector<std::pair<double, double>> best_way;
  /// Where its last lost attempt left the truck (x, z metres, the tractor's rear axle), when logged.
  std::optional<std::pair<double, double>> stuck_at;
};

/// What the workshop runs beside its frames, each on a copy of the data with the level saved into
/// it, so the editor goes on while they play.
struct WorkshopJob {
  enum class Kind { test_drive, prove, record_route };
  Kind kind = Kind::prove;
  LevelDocument level;
};

struct WorkshopJobResult {
  WorkshopJob::Kind kind = WorkshopJob::Kind::prove;
  /// False when the run could not be made at all (message says why).
  bool ran = false;
  std::string message;
  std::vector<ProvedSkill> skills;
  /// record_route: the route recorded from the expert's win, as its file holds it; "" when it lost.
  std::string route_text;
};

/// Runs the workshop's jobs away from the frame: a test drive in the game's own window, the simulated
/// players (novice, casual, expert) on the level headless, the expert's recorded route.
class WorkshopJobs {
 public:
  virtual ~WorkshopJobs() = default;
  /// Starts the job; false (and nothing started) while one of its kind still runs.
  virtual bool Start(WorkshopJob job) = 0;
  virtual bool Running(WorkshopJob::Kind kind) const = 0;
  /// The jobs that ended since the last call, in the order they ended.
  virtual std::vector<WorkshopJobResult> TakeFinished() = 0;
};

/// The expert's account of a level lost, in the workshop's words: the autopilot's reason ("no way
/// found", "out of time", "stuck") turned into what the level asks of its maker.
std::string WhyNotWon(const std::string& reason);
