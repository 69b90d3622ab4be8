#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "presentation/AudioSourceItem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/Variant.h"

/// One entry of "audio_config": a sound name and its clip's asset key.
struct AudioConfig {
  std::string name;
  std::string path;
  void Reflect(engine::FieldVisitor& v);
};

/// A sound name and its loaded clip.
struct AudioUse {
  std::string name;
  engine::AudioClip* audio_clip = nullptr;
};

/// The module "audio_logic": the game's sound vocabulary. Other parts send "PlayEffect" with a sound
/// name (and a point or an object for some names) or "PlayBGM"; it maps the name to a clip from its
/// "audio_config" and to a one-shot, a loop on an object, a stop or the stage's theme music, played
/// through the AudioSystem. It also switches music and effects on and off.
class AudioLogic : public ModuleItem {
 public:
  static AudioLogic* instance;

  std::vector<AudioUse> audio_use_list;
  std::map<std::string, engine::AudioClip*> audio_dic;
  /// The player's sound setting: off closes music and effects, on opens them.
  bool is_sound_on = true;

  /// Reads "audio_config" and loads every clip.
  void OnLoaded() override;
  /// Parses "audio_config" and loads each clip by its key; throws naming the file or key at fault.
  std::vector<AudioUse> GetAudioConfig();
  /// The clip of a sound name, or null.
  engine::AudioClip* ClipOf(const std::string& name) const;

  /// One-shot of the named clip at a world point (metres) for duration seconds; always positioned
  /// (is_3d is not used).
  void PlayEffect(const std::string& name, const engine::Vector3& point, float duration, bool is_3d);
  /// Loop of the named clip on the object until stopped by name.
  void PlayerLoopEffectWithTramsform(const std::string& name, engine::Transform* parent);
  /// One-shot of the named clip attached to the object for duration seconds.
  void PlayerEffectWithTransform(const std::string& name, engine::Transform* parent, float duration);
  /// Stops every source playing the named clip.
  void StopEffect(const std::string& name);
  /// Stops all music, then plays the named clip as music; the source, or null without a clip.
  AudioSourceItem* PlayBGM(const std::string& name);
  /// The theme track for a level number and the length of the level cycle (0: no cycle), or "" for
  /// a level past the four stages of a cycle.
  static std::string ThemeOf(int level_id, int max_level);
  /// Plays the theme of the saved level, or stops the music when it has none.
  void PlayThemeBGM();

  /// Music volume 0 (close) or 1 (open): the music template and every music source.
  void CloseAllBGM();
  void OpenAllBGM();
  /// The same for effects.
  void CloseAllEffect();
  void OpenAllEffect();
  /// The settings switch: off closes music and effects, on opens them.
  void SetSoundOn(bool on);
  /// Drops pool entries whose source was destroyed (loops on an object that went).
  void UpdateAudio();

  /// "PlayEffect" [name, optional point or object].
  void OnPlayEffect(const ContentArray& content);
  /// "PlayBGM": the track of that sound name.
  void OnPlayBGM(const std::string& name);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetVolume(AudioSourceType type, float volume);
};
