#pragma once
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

/// The two kinds of pooled sound source.
enum class AudioSourceType { effect = 0, bgm = 1 };

/// A pooled sound source: its kind, its sound player and whether a play holds it.
class AudioSourceItem : public engine::Component {
 public:
  AudioSourceType audio_type = AudioSourceType::effect;
  /// The sound player on the same object; found there when the data leaves it empty.
  engine::Handle<engine::AudioSource> audio_source;
  bool is_in_use = false;
  /// Counts the plays that took this source, so that the end of one play never frees a later one.
  uint64_t play_serial = 0;

  /// The sound player (audio_source, else the object's own), or null.
  engine::AudioSource* source();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
