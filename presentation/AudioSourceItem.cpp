/*
 * Finds a pooled source's sound player on first need and keeps it in audio_source, so later calls
 * skip the search while the handle holds.
 */
#include "presentation/AudioSourceItem.h"

#include "engine/core/GameObject.h"

engine::AudioSource* AudioSourceItem::source() {
  if (!audio_source.Get()) audio_source = game_object()->GetComponent<engine::AudioSource>();
  return audio_source.Get();
}

engine::ParentFieldsReflected AudioSourceItem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, audio_type);
  DOCKRUN_FIELD(v, audio_source);
  DOCKRUN_FIELD(v, is_in_use);
  return parents;
}
