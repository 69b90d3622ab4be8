#pragma once
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class AudioOutput;

/// Left and right gains, 0..1 each.
struct StereoGains {
  float left = 1, right = 1;
};

/// A sound player on a scene object: one clip, played once or looping through the audio output of
/// its world's engine. Deactivating its object (or disabling it) stops the sound. 3D sources
/// (spatial_blend 1) fade with their distance to the listener and pan by their side of it; 2D ones
/// (0) do neither.
class AudioSource : public Component {
 public:
  AssetRef<AudioClip> clip;
  /// 0..1.
  float volume = 1;
  bool mute = false;
  bool loop = false;
  /// 0 = 2D, 1 = fully 3D; between blends the two.
  float spatial_blend = 0;
  /// Distances, metres: full volume up to min_distance, then min_distance / distance, no further
  /// fading past max_distance.
  float min_distance = 1, max_distance = 500;
  /// Starts playing when enabled.
  bool play_on_awake = false;

  /// The clip (resolved by key), or null.
  AudioClip* GetClip() const { return clip.Get(); }
  /// Sets the clip by its key (null clears it); a sound already playing goes on with its old clip.
  void SetClip(const AudioClip* c) { clip.key = c ? c->key : std::string(); }
  /// Starts the clip from its beginning (stopping what this source played); nothing without a clip,
  /// an output, or when the object is inactive.
  void Play();
  /// Stops the sound.
  void Stop();
  /// True while the clip sounds.
  bool is_playing() const;
  /// The output's voice it last played on (empty when it was stopped or never played).
  AudioVoice voice() const { return voice_; }

  /// The gains of a source at world point source for a listener at listener_position facing by
  /// listener_right (unit), with the source's own volume, mute and spatial settings.
  static StereoGains SpatialGains(const AudioSource& s, const Vector3& source, const Vector3* listener_position,
                                  const Vector3& listener_right);

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  AudioOutput* Output() const;
  StereoGains CurrentGains() const;
  void PushGains();
  AudioVoice voice_;
};

}  // namespace engine
