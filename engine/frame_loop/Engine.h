#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/StorePage.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

class AdMediationSdk;
class AssetStore;
class AttributionSdk;
class AudioOutput;
class Haptics;
class PhysicsWorld;
class SceneManager;
class SocialSdk;
class TweenManager;

/// How an engine starts.
struct EngineOptions {
  uint64_t seed = 0;
  /// Seconds per frame in stepped (headless) runs.
  double frame_time = 1.0 / 60.0;
  /// The data root (application data folder).
  std::string data_dir;
  /// The persistent data folder; empty means the user's data folder.
  std::string save_dir;
  /// Log file; empty means persistent folder + "/dockrun.log"; "-" means none.
  std::string log_file;
  /// Sound on the sound device and vibrations on game controllers; otherwise both are recorded only.
  bool use_devices = false;
  /// A WAV file the sound is mixed into at the clock's (unscaled) time, in place of the sound device;
  /// empty for none.
  std::string audio_mix_file;
};

/// The running engine: its services and the frame loop. It builds its services in this order and
/// destroys them in the reverse one: frame hooks, device information, settings store, store page, app
/// lifecycle, random numbers, clock, input, asset store, physics world, the ad, attribution and social stand-ins, sound output, haptics, the
/// HTTP client, the scene world, routines, scene manager, tweens. Each is given what it needs when
/// built; the physics world exists before any component can be enabled. The newest engine is
/// current: X::Current() of every service is the current engine's, and null when none runs.
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  /// The current engine, or null.
  static Engine* Current();

  /// The services by type (services().Find<T>()).
  ServiceTable& services() { return *services_; }
  /// The frame loop's service steps.
  FrameHooks& hooks() { return *hooks_; }
  /// The scene objects and their components.
  World& world() { return *world_; }
  /// Scaled, unscaled and fixed-step time, seconds.
  Clock& clock() { return *clock_; }
  /// Pointer events and named axes.
  Input& input() { return *input_; }
  /// The seeded random numbers.
  Random& random() { return *random_; }
  /// The components' routines.
  RoutineScheduler& routines() { return *routines_; }
  /// Assets by key under the data root.
  AssetStore& assets() { return *assets_; }
  /// Bodies, colliders and queries.
  PhysicsWorld& physics() { return *physics_; }
  /// Where audio sources play: the sound device or the recorder.
  AudioOutput& audio() { return *audio_; }
  /// Constant vibration patterns and the device's vibration.
  Haptics& haptics() { return *haptics_; }
  /// Scene loads and unloads over frames.
  SceneManager& scenes() { return *scenes_; }
  /// The running tweens.
  TweenManager& tweens() { return *tweens_; }
  /// Platform, version, device id and target frame rate.
  const DeviceInfo& device() const { return *device_; }
  /// Sets the frame rate the game aims for, frames per second.
  void SetTargetFrameRate(int fps) { device_->target_frame_rate = fps; }
  const AppPaths& paths() const { return paths_; }
  /// The key/value settings kept in the persistent folder.
  SettingsStore& settings() { return *settings_; }
  /// The store page opener (recording only unless the windowed app sets an opener).
  StorePage& store_page() { return *store_page_; }
  /// Foreground and background, as SetFocus reports them.
  AppLifecycle& lifecycle() { return *lifecycle_; }
  /// The app lost or regained the foreground (the window's focus, minimising, a phone sending it
  /// away). Losing it cancels every pointer held, whose release will go elsewhere, then pauses;
  /// regaining it resumes.
  void SetFocus(bool focused);
  const EngineOptions& options() const { return options_; }

  /// One frame that took raw_seconds of real time: input events, FrameStart hooks, fixed steps (FixedUpdate, then the
  /// Simulation hooks), Update, routines, AfterRoutines hooks, LateUpdate, Render hooks, deferred
  /// destruction, EndOfFrame hooks; hooks of a phase in HookOrder. Errors are caught where each callback starts and logged.
  void RunFrame(double raw_seconds);
  /// One frame of the stepped clock.
  void StepFrame() { RunFrame(options_.frame_time); }
  /// n frames of the stepped clock.
  void StepFrames(int n);
  /// Stepped frames until at least seconds of unscaled time have passed.
  void StepSeconds(double seconds);

  /// A digest of the game state (objects, poses, activity, clocks, random state), for determinism checks.
  uint64_t StateDigest() const;
  /// What the digest is made of, as text: the frame count, the time and the random state, then a
  /// line an object (its path, activity and layer, local position, rotation and scale, components),
  /// for finding where two runs of one play part.
  std::string StateText() const;

 private:
  void BuildServices();
  void TearDown();
  EngineOptions options_;
  AppPaths paths_;
  std::unique_ptr<ServiceTable> services_;
  // Shorthands into services_, for the frame loop and the accessors.
  FrameHooks* hooks_ = nullptr;
  DeviceInfo* device_ = nullptr;
  SettingsStore* settings_ = nullptr;
  StorePage* store_page_ = nullptr;
  AppLifecycle* lifecycle_ = nullptr;
  Random* random_ = nullptr;
  Clock* clock_ = nullptr;
  Input* input_ = nullptr;
  AssetStore* assets_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  AudioOutput* audio_ = nullptr;
  Haptics* haptics_ = nullptr;
  World* world_ = nullptr;
  RoutineScheduler* routines_ = nullptr;
  SceneManager* scenes_ = nullptr;
  TweenManager* tweens_ = nullptr;
};

}  // namespace engine
