/*
 * Plays clips on reusable sources. Every play goes through Take, which gets a free source from
 * GetAudioSource, marks it in use, raises its play_serial and starts the clip. Timed effects then
 * start FreeAfter, which releases the source once the duration has passed; loops and music stay
 * taken until a stop call. ReturnAudioItem is the full release, while FreeAfter does a shorter one
 * for sources that never left this object.
 */
#include "presentation/AudioSystem.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/scene/Clone.h"

AudioSystem* AudioSystem::instance = nullptr;

void AudioSystem::Awake() { instance = this; }

void AudioSystem::OnDestroy() {
  // If another AudioSystem has taken the slot since, its entry must survive the end of this one.
  if (instance == this) instance = nullptr;
}

AudioSourceItem* AudioSystem::GetAudioSource(AudioSourceType audio_type) {
  for (const auto& entry : audio_sources) {
    AudioSourceItem* item = entry.Get();
    // A source attached to an object that was destroyed stays listed until the audio logic drops it.
    if (item && !item->game_object()->destroying() && item->audio_type == audio_type && !item->is_in_use) return item;
  }
  AudioSourceItem* pattern = (audio_type == AudioSourceType::bgm ? template_bgm : template_effect).Get();
  if (!pattern)
    throw std::logic_error(std::string("AudioSystem: no template source for ") +
                           (audio_type == AudioSourceType::bgm ? "background music" : "effects"));
  engine::GameObject* copy = engine::Clone(*pattern->game_object(), transform());
  AudioSourceItem* item = copy->GetComponent<AudioSourceItem>();
  // Set here so that the copy starts as a free source of the right kind, whatever the template's
  // own fields hold.
  item->audio_type = audio_type;
  item->is_in_use = false;
  audio_sources.emplace_back(item);
  return item;
}

void AudioSystem::ReturnAudioItem(AudioSourceItem* audio_item) {
  if (!audio_item) return;
  // play_serial stays as it is; the next Take raises it, which is what makes older waits give up.
  audio_item->is_in_use = false;
  if (engine::AudioSource* s = audio_item->source()) s->Stop();
  audio_item->game_object()->SetActive(false);
  // Brings back a source that was attached to another object, so that it no longer shares that
  // object's fate.
  audio_item->transform()->SetParent(transform());
}

// Common path of every play. The source is marked as taken only after its sound player is found,
// so a throw leaves it free.
AudioSourceItem* AudioSystem::Take(AudioSourceType type, engine::AudioClip* clip, bool is_3d, bool is_loop) {
  if (!clip) return nullptr;
  AudioSourceItem* item = GetAudioSource(type);
  engine::AudioSource* s = item->source();
  if (!s) throw std::logic_error("AudioSystem: pooled source '" + item->game_object()->name + "' has no AudioSource");
  item->is_in_use = true;
  ++item->play_serial;
  // A released source was deactivated, so it must be active again before Play.
  item->game_object()->SetActive(true);
  // Effect sources are reused with different settings, so both are written on every play. Music
  // keeps what its template set, and is_3d and is_loop are ignored for it.
  if (type == AudioSourceType::effect) {
    s->spatial_blend = is_3d ? 1.f : 0.f;
    s->loop = is_loop;
  }
  s->SetClip(clip);
  s->Play();
  return item;
}

AudioSourceItem* AudioSystem::PlayEffect(engine::AudioClip* clip, bool is_3d, bool is_loop) {
  return Take(AudioSourceType::effect, clip, is_3d, is_loop);
}

AudioSourceItem* AudioSystem::PlayEffect(engine::AudioClip* clip, const engine::Vector3& position, float duration,
                                         bool is_3d) {
  AudioSourceItem* item = PlayEffect(clip, is_3d, false);
  if (!item) return nullptr;
  item->transform()->SetPosition(position);
  // The routine gets a handle and the current serial instead of the bare pointer, because the
  // source may be destroyed or reused during the wait.
  StartRoutine(FreeAfter(engine::Handle<AudioSourceItem>(item), item->play_serial, duration, false));
  return item;
}

AudioSourceItem* AudioSystem::PlayerEffectWithTransform(engine::AudioClip* clip, engine::Transform* parent,
                                                        float duration) {
  AudioSourceItem* item = PlayEffect(clip, true, false);
  if (!item) return nullptr;
  item->transform()->SetParent(parent, false);
  // Done after the change of parent, so the zero offset counts from the new parent and the sound
  // sits at its origin.
  item->transform()->SetLocalPosition(engine::Vector3());
  // The source now hangs under parent, so its release has to move it back.
  StartRoutine(FreeAfter(engine::Handle<AudioSourceItem>(item), item->play_serial, duration, true));
  return item;
}

AudioSourceItem* AudioSystem::PlayerLoopEffectWithTramsform(engine::AudioClip* clip, engine::Transform* parent) {
  AudioSourceItem* item = PlayEffect(clip, true, true);
  if (!item) return nullptr;
  item->transform()->SetParent(parent, false);
  item->transform()->SetLocalPosition(engine::Vector3());
  return item;
}

// Releases the source only if the play that started the wait still holds it. A wait begun with
// serial 3 finds 4 after a stop and a new play, and ends without touching the source.
engine::Routine AudioSystem::FreeAfter(engine::Handle<AudioSourceItem> item, uint64_t play, float duration,
                                       bool move_back) {
  co_await engine::WaitSeconds(duration);
  AudioSourceItem* s = item.Get();
  // Freed and taken by another play meanwhile (StopEffect, then a new play): that play is not ours.
  if (!s || s->play_serial != play || !s->is_in_use) co_return;
  if (move_back) {
    ReturnAudioItem(s);
    co_return;
  }
  // A play at a position never changed the parent, so only the mark and the active state need
  // undoing.
  s->is_in_use = false;
  s->game_object()->SetActive(false);
}

void AudioSystem::StopEffect(engine::AudioClip* clip) {
  if (!clip) return;
  for (size_t i = 0; i < audio_sources.size(); ++i) {
    AudioSourceItem* item = audio_sources[i].Get();
    engine::AudioSource* s = item ? item->source() : nullptr;
    // Clips are compared by key, so a different clip object with the same key also matches.
    if (s && s->clip.key == clip->key) ReturnAudioItem(item);
  }
}

AudioSourceItem* AudioSystem::PlayBGM(engine::AudioClip* clip) { return Take(AudioSourceType::bgm, clip, false, false); }

void AudioSystem::StopAllBGM() {
  for (size_t i = 0; i < audio_sources.size(); ++i) {
    AudioSourceItem* item = audio_sources[i].Get();
    if (item && item->audio_type == AudioSourceType::bgm && item->is_in_use) ReturnAudioItem(item);
  }
}

void AudioSystem::SetPause(bool pause) {
  is_pause = pause;
  for (const auto& entry : audio_sources)
    if (AudioSourceItem* item = entry.Get())
      if (engine::AudioSource* s = item->source()) s->mute = pause;
}

engine::ParentFieldsReflected AudioSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, template_effect);
  DOCKRUN_FIELD(v, template_bgm);
  DOCKRUN_FIELD(v, is_pause);
  return parents;
}
