/*
 * Turns sound messages into playback. On load it reads the sound table and loads the clips into
 * audio_dic, which later lookups by name go through. While enabled, OnPlayEffect and OnPlayBGM
 * receive messages from MsgSystem and choose a one-shot, a loop, a stop or music, which
 * AudioSystem carries out. Loading has to come before the messages, since a name without a clip
 * plays nothing. Volume switching works directly on the AudioSystem's source list and templates,
 * so it needs no clip table.
 */
#include "modules/audio_logic/AudioLogic.h"

#include <stdexcept>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "presentation/AudioSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

AudioLogic* AudioLogic::instance = nullptr;

namespace {

// The sound pool; its absence is a broken start-up scene, reported rather than crashed on.
AudioSystem& Audio() {
  // Throws instead of returning null, so callers can use the reference unchecked.
  if (!AudioSystem::instance) throw std::logic_error("audio_logic: no AudioSystem in the scene");
  return *AudioSystem::instance;
}

// The object a message names: a scene object, or the object of a component.
engine::Transform* TransformOf(const Variant& value) {
  // Anything that is neither a game object nor a component gives null, and so does a null object,
  // because dynamic_cast passes null through.
  engine::Object* o = value.AsObject();
  if (auto* g = dynamic_cast<engine::GameObject*>(o)) return g->transform();
  if (auto* c = dynamic_cast<engine::Component*>(o)) return c->transform();
  return nullptr;
}
}  // namespace

void AudioConfig::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, path);
}

void AudioLogic::OnLoaded() {
  instance = this;
  audio_use_list = GetAudioConfig();
  // When a name is listed twice, the later entry wins here, while audio_use_list keeps both.
  for (const AudioUse& use : audio_use_list) audio_dic[use.name] = use.audio_clip;
}

std::vector<AudioUse> AudioLogic::GetAudioConfig() {
  engine::Log::Info("GetAudioConfig");
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  engine::TextAsset* text = info ? info->GetConfigs(AudioLogicNames::audio_config) : nullptr;
  // A missing table stops loading with an exception, unlike a single bad clip, which is only
  // logged in the loop below.
  if (!text) throw std::runtime_error("audio_logic: no \"audio_config\" configuration");
  auto configs = engine::ParseJson<std::vector<AudioConfig>>(text->text, text->key);
  engine::Log::Info("AudioConfig Over:" + engine::WriteJson(configs));
  engine::AssetStore* store = engine::AssetStore::Current();
  if (!store) throw std::logic_error("audio_logic: no asset store to load clips from");
  std::vector<AudioUse> uses;
  for (const AudioConfig& c : configs) {
    try {
      // The entry is added only after Load returns, so a sound whose load throws gets no entry and
      // ClipOf later gives null for it.
      uses.push_back({c.name, store->Load<engine::AudioClip>(c.path)});
    } catch (const std::exception& e) {
      // One missing or damaged sound stays silent; the other sounds, and the game, go on.
      engine::Log::Error(text->key + ": sound '" + c.name + "', key 'path': " + e.what() + "; it stays silent");
    }
  }
  return uses;
}

engine::AudioClip* AudioLogic::ClipOf(const std::string& name) const {
  auto found = audio_dic.find(name);
  return found == audio_dic.end() ? nullptr : found->second;
}

void AudioLogic::PlayEffect(const std::string& name, const engine::Vector3& point, float duration, bool) {
  // The clip is looked up before Audio() is called, so an unknown name returns quietly even with
  // no AudioSystem in the scene.
  if (engine::AudioClip* clip = ClipOf(name)) Audio().PlayEffect(clip, point, duration, true);
}

void AudioLogic::PlayerLoopEffectWithTramsform(const std::string& name, engine::Transform* parent) {
  if (engine::AudioClip* clip = ClipOf(name)) Audio().PlayerLoopEffectWithTramsform(clip, parent);
}

void AudioLogic::PlayerEffectWithTransform(const std::string& name, engine::Transform* parent, float duration) {
  if (engine::AudioClip* clip = ClipOf(name)) Audio().PlayerEffectWithTransform(clip, parent, duration);
}

void AudioLogic::StopEffect(const std::string& name) {
  if (engine::AudioClip* clip = ClipOf(name)) Audio().StopEffect(clip);
}

AudioSourceItem* AudioLogic::PlayBGM(const std::string& name) {
  // Music stops before the lookup, so an unknown name leaves silence and not the previous track.
  Audio().StopAllBGM();
  engine::AudioClip* clip = ClipOf(name);
  return clip ? Audio().PlayBGM(clip) : nullptr;
}

std::string AudioLogic::ThemeOf(int level_id, int max_level) {
  // Levels count from 1 and wrap at max_level: with a cycle of 20, level 27 gives 26 % 20 = 6, and
  // 6 / 5 = 1 picks FactorySound.
  const int n = max_level > 0 ? (level_id - 1) % max_level : level_id - 1;
  // Level 0 without a cycle gives -1, which must not reach the array index below.
  if (n < 0) return {};
  static constexpr const char* kThemes[] = {AudioLogicNames::PortSound, AudioLogicNames::FactorySound,
                                            AudioLogicNames::DesertSound, AudioLogicNames::FactoryWinterSound};
  // Four themes of five levels cover n from 0 to 19; with a cycle of 30, level 21 gives n = 20 and
  // so no theme.
  return n < 20 ? kThemes[n / 5] : std::string();
}

void AudioLogic::PlayThemeBGM() {
  const DockrunSaveSystem* save = DockrunSaveSystem::instance;
  // With no save system the theme is empty, which stops the music below.
  const std::string theme = save ? ThemeOf(save->level_id, save->max_level) : std::string();
  if (theme.empty())
    Audio().StopAllBGM();
  else
    PlayBGM(theme);
}

// Writes the volume outright, so opening sets 1 whatever the volume was before closing. Empty
// handles and items without a source are skipped.
void AudioLogic::SetVolume(AudioSourceType type, float volume) {
  AudioSystem* audio = &Audio();
  AudioSourceItem* pattern = (type == AudioSourceType::bgm ? audio->template_bgm : audio->template_effect).Get();
  if (pattern && pattern->source()) pattern->source()->volume = volume;
  for (const auto& entry : audio->audio_sources)
    if (AudioSourceItem* item = entry.Get())
      if (item->audio_type == type && item->source()) item->source()->volume = volume;
}

void AudioLogic::CloseAllBGM() { SetVolume(AudioSourceType::bgm, 0); }
void AudioLogic::OpenAllBGM() { SetVolume(AudioSourceType::bgm, 1); }
void AudioLogic::CloseAllEffect() { SetVolume(AudioSourceType::effect, 0); }
void AudioLogic::OpenAllEffect() { SetVolume(AudioSourceType::effect, 1); }

void AudioLogic::SetSoundOn(bool on) {
  // Only this method updates the flag; the four open and close methods change volumes and leave it
  // as it is.
  is_sound_on = on;
  if (on) {
    OpenAllBGM();
    OpenAllEffect();
  } else {
    CloseAllBGM();
    CloseAllEffect();
  }
}

void AudioLogic::UpdateAudio() {
  auto& list = Audio().audio_sources;
  // Runs from the back so that erasing shifts only entries already checked. The test comes before
  // the decrement, so an empty list ends at once without the unsigned index wrapping.
  for (size_t i = list.size(); i-- > 0;) {
    AudioSourceItem* item = list[i].Get();
    // An object already being destroyed is dropped too, even though its handle still resolves.
    if (!item || item->game_object()->destroying()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Clears dead sources first, then picks the action by name. Stop names have no clip of their own
// here: each stops the clip of the loop it belongs to. A name matching no branch does nothing
// more.
void AudioLogic::OnPlayEffect(const ContentArray& content) {
  UpdateAudio();
  using N = AudioLogicNames;
  const std::string& name = At(content, 0).AsString();
  const engine::Vector3 origin;
  if (name == N::GearSound) {
    PlayEffect(name, origin, 1, true);
  } else if (name == N::DrivingSound) {
    PlayerLoopEffectWithTramsform(name, TransformOf(At(content, 1)));
  } else if (name == N::StopDrivingSound) {
    StopEffect(N::DrivingSound);
  } else if (name == N::DestinationSound) {
    PlayEffect(name, origin, 4, true);
  } else if (name == N::BackupSound) {
    PlayerLoopEffectWithTramsform(name, TransformOf(At(content, 1)));
  } else if (name == N::StopBackupSound) {
    StopEffect(N::BackupSound);
  } else if (name == N::CrashSound) {
    PlayEffect(name, At(content, 1).AsVector3(), 1, true);
  } else if (name == N::BGM) {
    PlayThemeBGM();
  } else if (name == N::CashSound) {
    PlayEffect(name, At(content, 1).AsVector3(), 1, true);
  } else if (name == N::IdlingSound) {
    PlayerLoopEffectWithTramsform(name, TransformOf(At(content, 1)));
  } else if (name == N::StopIdlingSound) {
    StopEffect(N::IdlingSound);
  } else if (name == N::StartingSound) {
    PlayEffect(name, origin, 6, true);
  } else if (name == N::FireworksSound) {
    PlayBGM(N::FireworksSound);
  } else if (name == N::ClickSound) {
    // Goes to the AudioSystem directly because PlayEffect would pass true as the last argument,
    // making the sound positioned.
    if (engine::AudioClip* clip = ClipOf(name)) Audio().PlayEffect(clip, origin, 0.2f, false);
  } else if (name == N::TickSound) {
    if (engine::AudioClip* clip = ClipOf(name)) Audio().PlayEffect(clip, origin, 0.6f, false);
  }
}

void AudioLogic::OnPlayBGM(const std::string& name) { PlayBGM(name); }

void AudioLogic::OnEnable() {
  // Without a message system nothing is registered, and this method tries again only at the next
  // enable.
  if (!MsgSystem::instance) return;
  MsgSystem::instance->RegistMsgAction(AudioLogicNames::PlayEffect, MakeCallback(this, &AudioLogic::OnPlayEffect));
  RegistReceiver(*MsgSystem::instance, AudioLogicNames::PlayBGM, this, &AudioLogic::OnPlayBGM);
}

// Mirrors OnEnable: each removal names the same message, object and method as its registration, so
// a message added there needs its counterpart here.
void AudioLogic::OnDisable() {
  if (!MsgSystem::instance) return;
  MsgSystem::instance->RemoveMsgAction(AudioLogicNames::PlayEffect, MakeCallback(this, &AudioLogic::OnPlayEffect));
  RemoveReceiver(*MsgSystem::instance, AudioLogicNames::PlayBGM, this, &AudioLogic::OnPlayBGM);
}

void AudioLogic::OnDestroy() {
  // Clears the pointer only if it is still this object, so a module loaded later keeps its place.
  if (instance == this) instance = nullptr;
}

engine::ParentFieldsReflected AudioLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, is_sound_on);
  v.Method("SetSoundOn", [this](const engine::MethodArg& a) {
    // An argument that is not a bool is ignored and the setting stays unchanged.
    if (const bool* on = std::get_if<bool>(&a)) SetSoundOn(*on);
  });
  v.Method("CloseAllBGM", [this](const engine::MethodArg&) { CloseAllBGM(); });
  v.Method("OpenAllBGM", [this](const engine::MethodArg&) { OpenAllBGM(); });
  v.Method("CloseAllEffect", [this](const engine::MethodArg&) { CloseAllEffect(); });
  v.Method("OpenAllEffect", [this](const engine::MethodArg&) { OpenAllEffect(); });
  return parents;
}
