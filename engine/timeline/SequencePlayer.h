#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/scene/Callbacks.h"
#include "engine/timeline/SequenceAsset.h"

namespace engine {

class VirtualCamera;

/// An output bound in data: the track of that name drives the target object.
struct SequenceBinding {
  std::string output;
  Handle<GameObject> target;
  void Reflect(FieldVisitor& v);
};

/// A value for the exposed names that camera shots use (the object carrying the virtual camera).
struct SequenceReference {
  std::string name;
  Handle<GameObject> target;
  void Reflect(FieldVisitor& v);
};

/// Plays a Sequence on scaled game time (it stands still at time scale 0). Each track is an output
/// bound by name to an object, in data or at run time: camera tracks to an object with a
/// CameraBrain (each shot shows its virtual camera over the brain's own choice, overlapping shots
/// blend), animation tracks to an object whose local pose they key, activation tracks to an object
/// active only during their clips, signal tracks to an object whose SignalReceivers run the signals
/// (unbound: this player's object). A marker fires once per play, even when a long frame passes it,
/// in time order; pausing and seeking never fire markers, and seeking back does not refire them.
class SequencePlayer : public Component {
 public:
  enum class WrapMode : int32_t {
    None = 0,  ///< at the end the player stops, releasing its outputs
    Hold = 1,  ///< at the end the last frame stays shown until Stop
  };
  enum class State { Stopped, Playing, Paused };
  /// A clip of this player's copy of a track; the virtual camera, when set, overrides the exposed name.
  struct Clip {
    SequenceClip data;
    Handle<VirtualCamera> virtual_camera;
  };
  std::string_view TypeName() const override { return "SequencePlayer"; }

  AssetRef<SequenceAsset> sequence;
  bool play_on_awake = false;
  WrapMode wrap_mode = WrapMode::None;
  std::vector<SequenceBinding> bindings;
  std::vector<SequenceReference> references;
  /// Runs when playback reaches the end (not on Stop).
  Callbacks on_finished;
  /// Code's counterpart of on_finished, run after it.
  std::function<void()> finished;

  /// Starts playing: from the current time when stopped (markers armed again), or resumes when paused.
  /// The current time is shown at once. Throws naming the key when the sequence cannot be loaded.
  void Play();
  /// Holds at the current time; outputs keep showing it.
  void Pause();
  /// Stops: outputs released (camera override dropped, activations restored), time back to 0.
  void Stop();
  /// Seeks to a time (clamped to 0..duration), seconds, and shows it; fires no markers.
  void SetTime(double seconds);
  /// Current time, seconds.
  double time() const { return time_; }
  /// Length of the sequence, seconds (0 before it is loaded).
  double duration() const;
  /// Playback rate, 1 is real speed; never negative.
  float speed() const { return speed_; }
  /// Sets the playback rate; throws std::invalid_argument for a negative or non-finite rate.
  void SetSpeed(float speed);
  State state() const { return state_; }
  bool is_playing() const { return state_ == State::Playing; }

  /// The output names (first track of each name), in track order; loads the sequence.
  std::vector<std::string> OutputNames();
  /// Binds the first output of that name to target (a scene object or one of its components);
  /// false when there is no such output. Throws std::invalid_argument when a camera output's
  /// target has no CameraBrain.
  bool SetGenericBinding(const std::string& output, Object* target);
  /// The object an output is bound to, or null.
  GameObject* GetGenericBinding(const std::string& output);
  /// This player's clips of the first output of that name (empty when there is none).
  std::vector<Clip*> GetClips(const std::string& output);
  /// Sets (or adds) the object an exposed camera name stands for.
  void SetReferenceValue(const std::string& name, Object* target);

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct TrackState {
    const SequenceTrack* track = nullptr;
    Handle<GameObject> target;
    std::vector<Clip> clips;
    std::vector<bool> fired;  // per marker, this play
    bool touched = false;     // activation: the target's own state was saved
    bool saved_active = false;
  };
  void Load();
  TrackState* Find(const std::string& output);
  void Evaluate();
  void Release();
  void FireMarkers(double from, double to);
  VirtualCamera* ShotCamera(const Clip& clip) const;
  void Finish();

  std::string loaded_key_;
  std::unique_ptr<SequenceAsset> data_;  // a copy: the store may go before this player
  std::vector<TrackState> tracks_;
  State state_ = State::Stopped;
  double time_ = 0;
  float speed_ = 1;
  int play_frame_ = -1;
  uint64_t generation_ = 0;  // changes at every Play from stopped and every Stop
  uint64_t owner_id_ = 0;
  bool finished_ = false;    // Hold: the end was reached this play
};

}  // namespace engine
