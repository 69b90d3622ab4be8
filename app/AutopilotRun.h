#pragma once
#include <csignal>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/TemporaryFolder.h"

namespace engine {
class Engine;
}

/// A save folder of its own for an autopilot run over a range of levels (so it starts fresh and
/// leaves the player's save alone), removed when it goes; empty when the run needs none.
class AutopilotSaveFolder {
 public:
  explicit AutopilotSaveFolder(const CommandLine& cl);
  /// The folder, or empty for none.
  std::string path() const { return folder_ ? folder_->path() : std::string(); }

 private:
  std::optional<TemporaryFolder> folder_;
};

/// Runs the started game with the autopilot at the controls: in the window for a person to watch, or
/// headless as fast as it steps, printing each level's result as it comes (and writing its picture
/// with --level-shots) until the range's last level, the frame count or quit. Returns the exit
/// status: 0, or 3 when a level of the range was lost.
int RunAutopilot(engine::Engine& engine, const CommandLine& cl, bool windowed, volatile std::sig_atomic_t* quit);
