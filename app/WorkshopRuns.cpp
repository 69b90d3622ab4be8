/*
 * Runs the game as child processes on an edited level and turns their exit status, printed lines
 * and files into job results. Start gives each job a thread, Run prepares a scratch copy of the
 * data and calls RunChild for each process, and the owner collects results with TakeFinished.
 * mutex_ guards the running kinds, the finished results, the child pids and the closing flag, and
 * is not held while a child runs. Jobs of different kinds may run side by side, but only one of
 * each kind.
 */
#include "app/WorkshopRuns.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <sstream>
#include <utility>

#include "app/ChildProcess.h"
#include "app/TemporaryFolder.h"
#include "autopilot/PlayerReport.h"
#include "engine/platform/Files.h"
#include "workshop/LevelFiles.h"

namespace {
namespace fs = std::filesystem;

const char* const kSkills[] = {"novice", "casual", "expert"};

// Takes the raw wait status, not an exit code, so the W macros have to unpack it.
std::string Ended(int status) {
  if (WIFEXITED(status)) return "ended with exit status " + std::to_string(WEXITSTATUS(status));
  return "was killed by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

// Reads one player's whole output line by line, and lines about other levels are passed over. The
// "player: " line carries the result and is required; the other lines only add planning time, the
// place it ended, its way and its last plan. Where a kind of line repeats, the last one counts,
// except that planning seconds add up.
ProvedSkill ReadProvedSkill(const std::string& skill, int level, const std::string& output) {
  ProvedSkill s;
  s.skill = skill;
  const std::string prefix = "level " + std::to_string(level) + ": ";
  const std::string plan = "autopilot: level " + std::to_string(level) + " plan (";
  const std::string way = "autopilot: level " + std::to_string(level) + " way:";
  const std::string ended = "autopilot: level " + std::to_string(level) + " ended at ";
  bool found = false;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("player: ", 0) == 0) {
      const PlayerPlay play = PlayerReport::ParsePlay(line.substr(8));
      if (play.level != level) continue;
      found = true;
      s.came_up = play.came_up;
      s.won = play.won();
      s.attempts = static_cast<int>(play.attempts.size());
      s.hearts_lost = play.hearts_lost();
      if (!play.attempts.empty()) s.seconds = play.attempts.back().seconds;
      s.why = WhyNotWon(play.came_up ? (play.attempts.empty() ? "" : play.attempts.back().reason) : play.reason);
    } else if (line.rfind(prefix, 0) == 0) {
      // "level 4: won in 29.3 s, 0 hits (3 plans, 0.031 s of planning)", or "(1 plan, ...)".
      const size_t end = line.rfind(" s of planning)");
      // Searches backwards from the end of the number: in the example above this finds the comma
      // after "3 plans", and skipping two characters leaves "0.031".
      const size_t at = end == std::string::npos ? end : line.rfind(", ", end);
      if (at != std::string::npos) s.planning_seconds += std::atof(line.c_str() + at + 2);
    } else if (const size_t at = line.find(ended); at != std::string::npos) {
      // Reads "x,y" after the marker; without a comma stuck_at stays as it was.
      const char* p = line.c_str() + at + ended.size();
      if (const char* comma = std::strchr(p, ',')) s.stuck_at = std::pair{std::atof(p), std::atof(comma + 1)};
    } else if (const size_t at = line.find(way); at != std::string::npos) {
      // Each way line replaces the one before, so the points kept are those of the last way
      // printed.
      s.best_way.clear();
      std::istringstream points(line.substr(at + way.size()));
      for (std::string p; points >> p;) {
        const size_t comma = p.find(',');
        if (comma != std::string::npos) s.best_way.push_back({std::atof(p.c_str()), std::atof(p.c_str() + comma + 1)});
      }
    } else if (const size_t at = line.find(plan); at != std::string::npos) {
      const size_t colon = line.find("): ", at);
      // "1.900000 m towards the bay, 6000 nodes, 0.014711 s": the way it found, in metres.
      if (colon != std::string::npos) {
        // Cuts from behind "): " to the next comma, which for the example above leaves "1.900000 m
        // towards the bay".
        const std::string plan_text = line.substr(colon + 3, line.find(", ", colon) - colon - 3);
        char* end = nullptr;
        const double metres = std::strtod(plan_text.c_str(), &end);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", metres);
        // The number is rewritten with one decimal and the rest kept, giving "1.9 m towards the
        // bay". When strtod finds no number, end stays at the start and the text is kept whole.
        s.last_plan = end != plan_text.c_str() ? buf + std::string(end) : plan_text;
      }
    }
  }
  if (!found) throw std::runtime_error("the " + skill + " player's run printed no player line for level " + std::to_string(level));
  return s;
}

WorkshopRuns::WorkshopRuns(std::string program, std::string data_dir, std::vector<std::string> drive_options)
    : program_(std::move(program)), data_dir_(std::move(data_dir)), drive_options_(std::move(drive_options)) {}

// Ending the children lets the threads that read their output finish. The lock is released before
// the joins, because those threads need it to remove their child and store their result.
WorkshopRuns::~WorkshopRuns() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (pid_t pid : children_) kill(pid, SIGTERM);
  }
  for (auto& [kind, thread] : threads_)
    if (thread.joinable()) thread.join();
}

// Returns false, and drops the job, when one of its kind is still running or the object is
// closing.
bool WorkshopRuns::Start(WorkshopJob job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_.count(job.kind) || stopping_) return false;
  // The last thread of this kind must be joined before its slot is reused, since assigning over a
  // joinable std::thread ends the program. Its kind has left running_, so it has no work left and
  // the join is short even under the lock.
  if (auto it = threads_.find(job.kind); it != threads_.end() && it->second.joinable()) it->second.join();
  running_.insert(job.kind);
  threads_[job.kind] = std::thread([this, job = std::move(job)] {
    WorkshopJobResult r = Run(job);
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored under the same lock that clears the kind, so whoever sees Running turn false can
    // already take the result.
    finished_.push_back(std::move(r));
    running_.erase(job.kind);
  });
  return true;
}

bool WorkshopRuns::Running(WorkshopJob::Kind kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_.count(kind) > 0;
}

std::vector<WorkshopJobResult> WorkshopRuns::TakeFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(finished_, {});
}

// Called from several threads at once when the three players run. Blocks until the child's output
// ends, and hands back its wait status through status.
std::string WorkshopRuns::RunChild(const std::vector<std::string>& args, int& status) {
  ChildProcess child;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked under the same lock as the spawn and the insert, so a child is either in children_
    // when the destructor signals them or is never started.
    if (stopping_) throw std::runtime_error("the workshop is closing");
    child = SpawnChild(args, true);
    children_.insert(child.pid);
  }
  std::string out = ReadToEnd(child, status);
  std::lock_guard<std::mutex> lock(mutex_);
  children_.erase(child.pid);
  return out;
}

// Runs on the job's own thread, where an escaping exception would end the program, so every
// std::exception becomes a result with ran false and its text as the message.
WorkshopJobResult WorkshopRuns::Run(const WorkshopJob& job) {
  WorkshopJobResult r;
  r.kind = job.kind;
  const std::string level = std::to_string(job.level.number);
  try {
    // The level as it stands, saved into a copy of the data, so the runs play it as the game would.
    TemporaryFolder scratch("dockrun-workshop");
    const std::string data = engine::Files::Join(scratch.path(), "data");
    fs::copy(data_dir_, data, fs::copy_options::recursive);
    LevelFiles::Save(data, job.level);
    int status = 0;
    switch (job.kind) {
      case WorkshopJob::Kind::test_drive: {
        std::vector<std::string> args{program_, "--data", data, "--level", level, "--save-dir", engine::Files::Join(scratch.path(), "save")};
        args.insert(args.end(), drive_options_.begin(), drive_options_.end());
        RunChild(args, status);
        r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!r.ran) r.message = "the game " + Ended(status) + " (again: " + CommandText(args) + ")";
        break;
      }
      case WorkshopJob::Kind::prove: {
        // Declared after scratch and so destroyed before it. The futures of std::async wait in
        // their destructors, so when one player's run throws, the others still finish before the
        // folder they use is removed.
        std::vector<std::future<std::pair<std::string, int>>> runs;
        for (const char* skill : kSkills) {
          // Every player's ways are logged: a lost one's last way is drawn on the plan.
          const std::vector<std::string> args{program_, "--data", data,  "--autopilot", "--skill", skill, "--levels",
                                              level,    "--player", "0", "--log",       "-",       "--log-ways"};
          runs.push_back(std::async(std::launch::async, [this, args] {
            int s = 0;
            std::string out = RunChild(args, s);
            return std::make_pair(std::move(out), s);
          }));
        }
        std::string summary;
        for (size_t i = 0; i < runs.size(); ++i) {
          // Collected in the order of kSkills, whichever run ends first; get also rethrows what
          // RunChild threw on the other thread.
          auto [out, s] = runs[i].get();
          // Status 3 is accepted like 0, and the output then tells whether the player won. Any
          // other ending fails the whole job.
          if (!WIFEXITED(s) || (WEXITSTATUS(s) != 0 && WEXITSTATUS(s) != 3))
            throw std::runtime_error(std::string("the ") + kSkills[i] + " player's run " + Ended(s));
          r.skills.push_back(ReadProvedSkill(kSkills[i], job.level.number, out));
          summary += (summary.empty() ? "" : ", ") + std::string(kSkills[i]) + (r.skills.back().won ? " won" : " lost");
        }
        r.ran = true;
        r.message = summary;
        break;
      }
      case WorkshopJob::Kind::record_route: {
        const std::string routes = engine::Files::Join(scratch.path(), "routes");
        const std::vector<std::string> args{program_, "--data", data, "--autopilot", "--levels", level, "--record-routes", routes, "--log", "-"};
        const std::string out = RunChild(args, status);
        // ran says only that the run came to its end; whether there is a route depends on the file
        // looked for below.
        r.ran = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
        if (!r.ran) {
          r.message = "the expert's run " + Ended(status);
          break;
        }
        const std::string file = engine::Files::Join(routes, fs::path(LevelFiles::RouteKey(job.level.number)).filename().string());
        if (const auto text = engine::Files::TryReadAll(file, engine::Files::kOwnFile)) {
          r.route_text = *text;
        } else {
          // Its result line says how it went ("level 8: lost after 90.0 s ... (out of time)").
          std::string said;
          std::istringstream in(out);
          for (std::string line; std::getline(in, line);)
            if (line.rfind("level " + level + ": ", 0) == 0) said = line;
          r.message = "the expert did not win it" + (said.empty() ? std::string() : " (" + said + ")");
        }
        break;
      }
    }
  } catch (const std::exception& e) {
    // Skills read before the failure stay in r, so ran has to be checked first.
    r.ran = false;
    r.message = e.what();
  }
  return r;
}
