#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameStart.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace test {

/// A data folder for one test: a copy of the game's data with the files of a folder under the
/// tests' data laid over it (as a content drop would add them), removed at destruction; or, with no
/// overlay, the game's own data folder, used in place.
class DataOverlay {
 public:
  /// overlay: a folder under the tests' data ("levels"), or empty for the game's data alone;
  /// in_place: a whole data folder of the test's own, used as it stands (the overlay is then unused).
  explicit DataOverlay(const std::string& overlay, const std::string& in_place = {});
  const std::string& path() const { return path_; }

 private:
  std::optional<TempDir> copy_;
  std::string path_;
};

/// The whole game as dockrun starts it, headless, on a data overlay: every class registered, the
/// game's services, the start-up scene loaded. Sound and haptics are recorded, or with use_devices
/// go to the sound device and game controllers. Messages named in `recorded` are kept with the
/// frame they were sent in.
class GameBoot {
 public:
  struct Sent {
    std::string name;
    long long frame;
  };
  struct Options {
    /// A folder under the tests' data laid over the game's data; empty: the game's data as shipped.
    std::string overlay = "levels";
    uint64_t seed = 0;
    /// The save folder (a second launch on the same files); empty: a fresh temporary one.
    std::string save_dir;
    bool use_devices = false;
    /// Start at construction and run the start-up sequence (StartAndRunStartup).
    bool run_startup = false;
    /// A WAV file the recorded sound is mixed into; empty for none.
    std::string audio_mix_file;
    /// A data folder of the test's own (a copy it has changed), used in place of the overlay.
    std::string data_dir;
  };
  explicit GameBoot(const std::string& overlay = "levels", uint64_t seed = 0, const std::string& save_dir = {});
  explicit GameBoot(const Options& options);
  ~GameBoot();

  /// The game as shipped, started and run through its start-up sequence (every module of the
  /// catalogue loaded; the first level is being built).
  static Options Shipped(bool use_devices = false) { return {"", 0, {}, use_devices, true, {}, {}}; }

  engine::Engine& engine() { return *engine_; }
  engine::World& world() { return engine_.world(); }
  const TestEngine& test_engine() const { return engine_; }
  GameServices& services() { return *services_; }
  const GameServices& services() const { return *services_; }

  /// Loads the start-up scene and starts recording these messages.
  void Start(const std::vector<std::string>& recorded = {});
  /// Start, then the frames of the start-up sequence (it ends on frame 10).
  void StartAndRunStartup(const std::vector<std::string>& recorded = {});
  /// Steps until the first level's loading cover has lifted and stops taking pointer events; false
  /// when it has not after max_frames.
  bool StepUntilCoverLifted(int max_frames = 600);
  /// Steps until a level's settling has ended ("set_truck_rig" sent) or max_frames passed; true if it ended.
  bool StepUntilLevelSettled(int max_frames = 400);
  /// The recorded messages, in order.
  const std::vector<Sent>& sent() const { return *sent_; }
  /// How many times the message was recorded.
  int CountSent(const std::string& name) const;
  /// The current truck, or null.
  engine::GameObject* truck();
  /// The named point of the current truck, or null ("truck" is the tractor's body).
  engine::Transform* TruckPoint(const std::string& name);
  /// The named point of the level's elements object, or null.
  engine::Transform* ElementsPoint(const std::string& name);

 private:
  DataOverlay data_;
  TestEngine engine_;
  std::unique_ptr<GameServices> services_;
  std::shared_ptr<std::vector<Sent>> sent_ = std::make_shared<std::vector<Sent>>();
  int settled_seen_ = 0;
};

}  // namespace test
