#pragma once
#include <csignal>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

/// A save folder of its own for an autopilot run over a range of levels (so it starts fresh and
/// leaves the player's save alone), removed when it goes; empty when the run needs none.
class AutopilotSaveFolder {
 public:
  explicit AutopilotSaveFolder(const CommandLine& cl);
  ~AutopilotSaveFolder();
  AutopilotSaveFolder(const AutopilotSaveFolder&) = delete;
  AutopilotSaveFolder& operator=(const AutopilotSaveFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Runs the started game with the autopilot at the controls: in the window for a person to watch, or
/// headless as fast as it steps, printing each level's result as it comes (and writing its picture
/// with --level-shots) until the range's last level, the frame count or quit. Returns the exit
/// status: 0, or 3 when a level of the range was lost.
int RunAutopilot(engine::Engine& engine, const CommandLine& cl, bool windowed, volatile std::sig_atomic_t* quit);
