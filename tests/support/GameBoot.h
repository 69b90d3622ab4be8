#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameStart.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace test {

/// A data folder for one test: a copy of the game's data with the files of a folder under the
/// tests' data laid over it (as a content drop would add them). Removed at destruction.
class DataOverlay {
 public:
  /// overlay: a folder under the tests' data ("levels"), or empty for the game's data alone.
  explicit DataOverlay(const std::string& overlay);
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

/// The whole game as dockrun starts it, headless, on a data overlay: every class registered, the
/// game's services, the start-up scene loaded. Messages named in `recorded` are kept with the
/// frame they were sent in.
class GameBoot {
 public:
  struct Sent {
    std::string name;
    long long frame;
  };
  explicit GameBoot(const std::string& overlay = "levels", uint64_t seed = 0, const std::string& save_dir = {});
  ~GameBoot();

  engine::Engine& engine() { return *engine_; }
  engine::World& world() { return engine_.world(); }
  const TestEngine& test_engine() const { return engine_; }
  GameServices& services() { return *services_; }

  /// Loads the start-up scene and starts recording these messages.
  void Start(const std::vector<std::string>& recorded = {});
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
