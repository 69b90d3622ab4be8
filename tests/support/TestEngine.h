#pragma once
#include <memory>
#include <string>

#include "engine/frame_loop/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace test {

/// A fresh folder under the system's temporary folder, removed with its content at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path() + "/" + name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

/// A headless engine on the stepped clock with its own temporary save folder (or the one given, to
/// play a second launch on the same files) and no log file; the data root is the game's data folder
/// unless told otherwise. Sound and vibrations are recorded unless use_devices asks for the devices;
/// with audio_mix_file the recorded sound is also mixed into that WAV file.
class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 0, std::string data_dir = {}, std::string save_dir = {}, bool use_devices = false,
                      std::string audio_mix_file = {});
  ~TestEngine();
  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  engine::World& world() { return engine_->world(); }
  /// A new root object of that name carrying a T: how fixtures stand up the game's services.
  template <class T>
  T* Service(const char* name) {
    return world().CreateGameObject(name)->AddComponent<T>();
  }
  const TempDir& save_dir() const { return save_dir_; }

 private:
  TempDir save_dir_;
  std::unique_ptr<engine::Engine> engine_;
};

/// The game's data folder and the tests' data folder: DOCKRUN_DATA_DIR / DOCKRUN_TEST_DATA_DIR, else
/// the source tree's. A folder that does not exist raises std::runtime_error naming it.
std::string GameDataDir();
std::string TestDataDir();

}  // namespace test
