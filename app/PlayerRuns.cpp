/*
 * Plays a range of levels with many simulated players, each in a child process, and reports how
 * they did. One thread starts children up to the job limit, polls their output pipes and reaps
 * each at end of file, turning its text into a play or a failure. Levels are printed in order as
 * they complete; the summary, the optional JSON and the exit status follow once all children are
 * done.
 */
#include "app/PlayerRuns.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "autopilot/PlayerReport.h"
#include "engine/platform/Files.h"

namespace {
// One play to run. Its index in the task list also indexes plays and done.
struct Task {
  int level = 0, player = 0;
};

// A running player. Whoever removes it from the running list must first close out and wait for
// pid.
struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of its standard output
  size_t task = 0;
  std::string text;
};

// The player's run: the same game, level and skill, with its own seed, from a fresh save of its own.
std::vector<std::string> PlayerArgs(const CommandLine& cl, const std::string& program, const Task& t) {
  // With seed 7, player 2 runs with seed 9, on every level alike, so the printed command repeats
  // that very play.
  std::vector<std::string> args{program, "--autopilot", "--skill", cl.skill, "--levels", std::to_string(t.level),
                                "--player", std::to_string(t.player), "--seed", std::to_string(cl.seed + t.player), "--log", "-"};
  // Passed on only when given, so that otherwise the child picks its own defaults.
  if (!cl.data_dir.empty()) args.insert(args.end(), {"--data", cl.data_dir});
  if (cl.size_given) args.insert(args.end(), {"--size", std::to_string(cl.width) + "x" + std::to_string(cl.height)});
  return args;
}

Child Spawn(const std::vector<std::string>& args, size_t task) {
  const ChildProcess child = SpawnChild(args);
  return {child.pid, child.out, task, {}};
}

// The player line of a finished run, or why there is none.
std::optional<PlayerPlay> ReadPlay(const Child& c, const Task& t, int status, std::string& why) {
  // Statuses 0 and 3 both mean the run finished and should have printed its line; with anything
  // else the output is not read at all.
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3)) {
    why = WIFEXITED(status) ? "ended with exit status " + std::to_string(WEXITSTATUS(status))
                            : "was killed by signal " + std::to_string(WTERMSIG(status));
    return std::nullopt;
  }
  size_t at = 0;
  while (at < c.text.size()) {
    // A last line without a newline ends at the text's end; at then passes the size and the loop
    // stops.
    const size_t end = std::min(c.text.find('\n', at), c.text.size());
    const std::string line = c.text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("player: ", 0) != 0) continue;
    try {
      PlayerPlay play = PlayerReport::ParsePlay(line.substr(8));
      // A line about another level or player is skipped, but one that cannot be parsed ends the
      // search with the parser's message.
      if (play.level == t.level && play.player == t.player) return play;
    } catch (const std::exception& e) {
      why = e.what();
      return std::nullopt;
    }
  }
  why = "printed no player line for it";
  return std::nullopt;
}
}  // namespace

int RunPlayers(const CommandLine& cl, const std::string& program, volatile std::sig_atomic_t* quit) {
  const auto began = std::chrono::steady_clock::now();
  // All players of a level stand next to each other, which the printing loop below relies on to
  // find where a level ends.
  std::vector<Task> tasks;
  for (int level = cl.levels_first; level <= cl.levels_last; ++level)
    for (int k = 0; k < cl.players; ++k) tasks.push_back({level, k});
  // hardware_concurrency may return 0 when the count is unknown, and with 0 jobs no child would
  // ever start.
  const int jobs = cl.jobs ? cl.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  std::vector<std::optional<PlayerPlay>> plays(tasks.size());
  // Kept apart from plays, because a failed task is done yet has no play.
  std::vector<bool> done(tasks.size(), false);
  std::vector<std::string> failures;
  std::vector<Child> running;
  std::vector<PlayerPlay> finished;
  size_t next = 0, printed = 0;  // tasks started; tasks whose level's line is out
  // Used on quit and on errors. Waiting after the signal leaves no zombie processes, but blocks
  // until each child has ended.
  const auto stop_all = [&] {
    for (Child& c : running) {
      kill(c.pid, SIGTERM);
      close(c.out);
      int status = 0;
      waitpid(c.pid, &status, 0);
    }
    running.clear();
  };

  try {
    while (next < tasks.size() || !running.empty()) {
      // Looked at once a pass; the 200 ms poll timeout below bounds the wait when no child prints
      // anything.
      if (*quit) {
        stop_all();
        std::fprintf(stderr, "players: stopped\n");
        return 1;
      }
      while (static_cast<int>(running.size()) < jobs && next < tasks.size()) {
        running.push_back(Spawn(PlayerArgs(cl, program, tasks[next]), next));
        ++next;
      }
      // Rebuilt each pass in the order of running, so fds[i] always belongs to running[i].
      std::vector<pollfd> fds;
      for (const Child& c : running) fds.push_back({c.out, POLLIN, 0});
      // An interrupted poll is no failure: revents are still 0, so the pass reads nothing and the
      // loop comes round to the quit check.
      if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR)
        throw std::runtime_error(std::string("cannot wait for the players: ") + std::strerror(errno));
      // Goes backwards so that erasing entry i leaves the entries still to be visited, and their
      // fds, in place.
      for (size_t i = running.size(); i-- > 0;) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Child& c = running[i];
        char buffer[4096];
        // One read a pass for each ready child. After a hang-up the pipe may still hold text, so
        // the child is kept until read returns 0.
        const ssize_t n = read(c.out, buffer, sizeof buffer);
        if (n > 0) {
          c.text.append(buffer, static_cast<size_t>(n));
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Reached at end of file or on a read error other than an interruption; the exit status is
        // needed before the text can be judged.
        close(c.out);
        int status = 0;
        waitpid(c.pid, &status, 0);
        const Task& t = tasks[c.task];
        std::string why;
        plays[c.task] = ReadPlay(c, t, status, why);
        if (!plays[c.task])
          failures.push_back("level " + std::to_string(t.level) + ", player " + std::to_string(t.player) + ": the run " + why +
                             " (again: " + CommandText(PlayerArgs(cl, program, t)) + ")");
        done[c.task] = true;
        running.erase(running.begin() + static_cast<long>(i));
      }
      // Each level's line as soon as all its players are done, in level order.
      while (printed < tasks.size()) {
        const int level = tasks[printed].level;
        size_t end = printed;
        while (end < tasks.size() && tasks[end].level == level) ++end;
        // An unfinished level holds back the ones after it: if level 3 completes before level 2,
        // its line waits.
        if (!std::all_of(done.begin() + static_cast<long>(printed), done.begin() + static_cast<long>(end), [](bool d) { return d; }))
          break;
        std::vector<PlayerPlay> level_plays;
        // Failed runs are left out of the tally, and a level whose runs all failed prints no line.
        for (size_t i = printed; i < end; ++i)
          if (plays[i]) level_plays.push_back(*plays[i]);
        finished.insert(finished.end(), level_plays.begin(), level_plays.end());
        if (!level_plays.empty()) std::printf("%s\n", PlayerReport::LevelLine(cl.skill, PlayerReport::Tally(level_plays).front()).c_str());
        std::fflush(stdout);
        printed = end;
      }
    }
  } catch (const std::exception& e) {
    stop_all();
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 1;
  }

  const std::vector<PlayerLevelTally> tallies = PlayerReport::Tally(finished);
  std::printf("%s\n", PlayerReport::Summary(cl.skill, cl.players, tallies).c_str());
  std::fflush(stdout);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Goes to standard error, so that standard output carries only the results.
  std::fprintf(stderr, "players: %zu plays in %.1f s, %d at a time\n", tasks.size(), seconds, jobs);
  if (!cl.players_json.empty()) {
    // Written even when some runs failed, with the plays that did finish.
    try {
      engine::Files::WriteAtomic(cl.players_json, PlayerReport::Json(cl.skill, cl.seed, cl.players, tallies, finished));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "dockrun: cannot write the players' results to '%s': %s\n", cl.players_json.c_str(), e.what());
      return 1;
    }
  }
  for (const std::string& f : failures) std::fprintf(stderr, "players: %s\n", f.c_str());
  // Failed runs outrank a level that never came up: 1 is returned before 3 is considered.
  if (!failures.empty()) return 1;
  for (const PlayerLevelTally& t : tallies)
    if (t.never_came_up) return 3;
  return 0;
}
