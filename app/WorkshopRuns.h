#pragma once
#include <sys/types.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "workshop/WorkshopJobs.h"

/// The workshop's jobs as dockruns of their own, each on a fresh copy of the data folder with the
/// level saved into it, a worker thread a job so that the editor's frames never wait: a test drive
/// (the game in its window at the level), the proving (a novice, a casual and an expert player at
/// once, headless) and the recorded route (the expert with --record-routes). Ending it ends the
/// dockruns it started.
class WorkshopRuns final : public WorkshopJobs {
 public:
  /// program: the dockrun to start; data_dir: the folder copied for each job; drive_options: given
  /// to each test drive's dockrun as well (the editor's window size, say).
  WorkshopRuns(std::string program, std::string data_dir, std::vector<std::string> drive_options = {});
  ~WorkshopRuns() override;

  bool Start(WorkshopJob job) override;
  bool Running(WorkshopJob::Kind kind) const override;
  std::vector<WorkshopJobResult> TakeFinished() override;

 private:
  WorkshopJobResult Run(const WorkshopJob& job);
  /// Runs the dockrun to its end (ended early when this goes) and returns its output.
  std::string RunChild(const std::vector<std::string>& args, int& status);

  std::string program_, data_dir_;
  std::vector<std::string> drive_options_;
  mutable std::mutex mutex_;
  std::map<WorkshopJob::Kind, std::thread> threads_;
  std::set<WorkshopJob::Kind> running_;
  std::set<pid_t> children_;
  std::vector<WorkshopJobResult> finished_;
  bool stopping_ = false;
};

/// One skill's player as its run printed it: the "player:" line, each attempt's planning and the
/// planner's last plan. Throws naming what is missing.
ProvedSkill ReadProvedSkill(const std::string& skill, int level, const std::string& output);
