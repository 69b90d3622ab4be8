#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/TemporaryFolder.h"

struct CommandLine;
class ReplayPlayer;
class ReplayRecorder;

namespace engine {
class Engine;
struct EngineOptions;
}  // namespace engine

/// A dockrun run's replay side: keeping the play in a file (--record FILE) or playing a kept one again
/// in place of the player (--replay FILE). A run without either does nothing here.
class ReplayRun {
 public:
  /// Before the engine is built. --replay: reads and checks the whole file, refuses one from another
  /// data version, takes its seed and start options into cl and options and puts its save files into
  /// a new or empty save folder (a temporary one without --save-dir). --record: writes the start.
  /// Throws std::runtime_error naming the file at fault.
  ReplayRun(CommandLine& cl, engine::EngineOptions& options);
  /// Removes a temporary save folder (after the engine is gone).
  ~ReplayRun();
  ReplayRun(const ReplayRun&) = delete;
  ReplayRun& operator=(const ReplayRun&) = delete;

  /// Right after the engine is built: starts recording its frames.
  void Attach(engine::Engine& engine);
  /// True when a replay drives the run.
  bool playing() const { return player_ != nullptr; }
  /// Feeds the replay's next frame; its time in seconds, or nothing when the replay is over.
  std::optional<double> FeedFrame(engine::Engine& engine);
  /// The screen size of the replay's first frame, for the window to open at.
  std::optional<std::pair<int, int>> screen() const;
  /// When the run ends: ends the recording, or tells whether the replay reached its recorded state.
  /// Returns the exit status: 3 for a replay that played to its end and differs from its recorded
  /// state digest, else 0.
  int Finish(engine::Engine& engine);

 private:
  std::string file_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<ReplayPlayer> player_;
  std::optional<TemporaryFolder> temporary_save_dir_;
};
