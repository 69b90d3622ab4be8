/*
 * Takes a run's start options from a replay or stores them in a new one, and at the end compares
 * the engine's state with the recorded one. The constructor has to run before the engine is built,
 * since it may change the seed and save folder in options; Attach, the FeedFrame calls and Finish
 * then work on that engine. At most one of recorder_ and player_ is set, and with neither the
 * methods do nothing.
 */
#include "app/ReplayRun.h"

#include <cstdio>
#include <stdexcept>

#include "app/CommandLine.h"
#include "replay/DataVersion.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplaySaveFolder.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"

namespace {
// Pads to 16 digits, so 255 gives "00000000000000ff", and the 17th byte holds the terminator. With
// the width fixed, two digests are equal exactly when their texts are.
std::string Hex(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}
}  // namespace

ReplayRun::ReplayRun(CommandLine& cl, engine::EngineOptions& options) {
  // --replay wins when both options are given, and nothing is recorded then.
  if (!cl.replay.empty()) {
    file_ = cl.replay;
    Replay replay = Replay::Read(file_);
    const std::string here = DataVersion(options.data_dir);
    if (replay.start.data_version != here)
      throw std::runtime_error("replay '" + file_ + "' was recorded on data version " + replay.start.data_version +
                               ", and this build's data ('" + options.data_dir + "') is version " + here +
                               ": a replay plays only on the data it was recorded on");
    // A member, so the folder goes also when what follows throws out of this constructor.
    if (options.save_dir.empty()) options.save_dir = temporary_save_dir_.emplace("dockrun-replay").path();
    // Comes after the version check, so a refused replay writes no save files.
    ReplaySaveFolder::Restore(options.save_dir, replay.start.save_files);
    cl.seed = options.seed = replay.start.seed;
    cl.level = replay.start.level;
    cl.truck = replay.start.truck;
    cl.controls = replay.start.controls;
    cl.scene = replay.start.scene;
    // Has to come last, because the move takes the start values that the lines above copy out.
    player_ = std::make_unique<ReplayPlayer>(std::move(replay));
  } else if (!cl.record.empty()) {
    file_ = cl.record;
    ReplayStart start;
    start.seed = cl.seed;
    start.data_version = DataVersion(options.data_dir);
    start.level = cl.start_level();
    start.truck = cl.truck;
    start.controls = cl.controls;
    start.scene = cl.scene;
    const std::string save_dir = engine::ResolvePersistentFolder(options.save_dir);
    // Captured before the engine exists, so the replay holds the save files as they were before
    // this run could change them.
    start.save_files = ReplaySaveFolder::Capture(save_dir, {file_, options.log_file});
    recorder_ = std::make_unique<ReplayRecorder>(file_, start);
  }
}

ReplayRun::~ReplayRun() = default;

void ReplayRun::Attach(engine::Engine& engine) {
  if (recorder_) recorder_->Attach(engine);
  if (player_)
    engine::Log::Info("replay '" + file_ + "': " + std::to_string(player_->replay().frames.size()) + " frames, seed " +
                      std::to_string(player_->replay().start.seed) + ", data version " + player_->replay().start.data_version);
}

std::optional<double> ReplayRun::FeedFrame(engine::Engine& engine) { return player_ ? player_->FeedFrame(engine) : std::nullopt; }

std::optional<std::pair<int, int>> ReplayRun::screen() const {
  if (!player_ || player_->replay().frames.empty()) return std::nullopt;
  return player_->replay().frames.front().screen;
}

// The digest is that of the engine as it stands, so call this before stepping it any further. Only
// a replay that played every frame and has a recorded end is compared; one stopped early, say at
// frame 50 of 200, logs that and returns 0.
int ReplayRun::Finish(engine::Engine& engine) {
  if (recorder_) {
    recorder_->Finish(engine);
    engine::Log::Info("recorded " + std::to_string(recorder_->frames()) + " frames to replay '" + file_ + "'");
    return 0;
  }
  if (!player_) return 0;
  const Replay& r = player_->replay();
  const size_t played = player_->frames_played(), total = r.frames.size();
  const std::string digest = Hex(engine.StateDigest());
  if (played < total) {
    engine::Log::Info("replay '" + file_ + "' stopped at frame " + std::to_string(played) + " of " + std::to_string(total));
  } else if (!r.end) {
    engine::Log::Info("replay '" + file_ + "' played its " + std::to_string(total) + " frames to state digest " + digest +
                      (r.cut_short ? " (its recording was cut off mid-line" : " (its recording did not end normally") +
                      ", so there is no recorded digest to compare)");
  } else if (Hex(r.end->digest) == digest) {
    engine::Log::Info("replay '" + file_ + "' reached its recorded state digest " + digest + " after " + std::to_string(total) + " frames");
  } else {
    engine::Log::Error("replay '" + file_ + "' diverged: recorded state digest " + Hex(r.end->digest) + ", replayed " + digest +
                       " after " + std::to_string(total) + " frames");
    return 3;
  }
  return 0;
}
