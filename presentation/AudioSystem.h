#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "presentation/AudioSourceItem.h"

/// Plays clips through a pool of sound sources, cloned on demand from one template source per kind
/// (effects, background music) and kept as children of its own object while free. Finish times count
/// scaled game time, so a time scale of 0 holds every pending release.
class AudioSystem : public engine::Component {
 public:
  static AudioSystem* instance;

  engine::Handle<AudioSourceItem> template_effect;
  engine::Handle<AudioSourceItem> template_bgm;
  /// The pool in creation order; it grows only when every source of a kind is taken.
  std::vector<engine::Handle<AudioSourceItem>> audio_sources;
  /// The last value given to SetPause.
  bool is_pause = false;

  /// The first free source of the kind in pool order, else a new clone of that kind's template
  /// (not yet marked in use). Destroyed entries are passed over. Throws when the template is unset.
  AudioSourceItem* GetAudioSource(AudioSourceType audio_type);
  /// Frees a source: not in use, stopped, deactivated, back under this object.
  void ReturnAudioItem(AudioSourceItem* audio_item);
  /// Takes an effect source and plays the clip on it, 3D or 2D, looping or once; null without a clip.
  AudioSourceItem* PlayEffect(engine::AudioClip* clip, bool is_3d, bool is_loop);
  /// Plays the clip once at a world position (metres); the source is freed after duration seconds.
  AudioSourceItem* PlayEffect(engine::AudioClip* clip, const engine::Vector3& position, float duration, bool is_3d);
  /// Plays the clip once in 3D attached to parent; after duration seconds the source is freed and
  /// moved back under this object.
  AudioSourceItem* PlayerEffectWithTransform(engine::AudioClip* clip, engine::Transform* parent, float duration);
  /// Loops the clip in 3D attached to parent until StopEffect(clip).
  AudioSourceItem* PlayerLoopEffectWithTramsform(engine::AudioClip* clip, engine::Transform* parent);
  /// Stops and frees every pooled source, of either kind, that holds the clip.
  void StopEffect(engine::AudioClip* clip);
  /// Takes a music source and plays the clip on it as its template sets it up (looping, 2D); null
  /// without a clip.
  AudioSourceItem* PlayBGM(engine::AudioClip* clip);
  /// Stops every music source and returns it to the pool.
  void StopAllBGM();
  /// Stores pause and mutes (or unmutes) every pooled source.
  void SetPause(bool pause);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  AudioSourceItem* Take(AudioSourceType type, engine::AudioClip* clip, bool is_3d, bool is_loop);
  engine::Routine FreeAfter(engine::Handle<AudioSourceItem> item, uint64_t play, float duration, bool move_back);
};
