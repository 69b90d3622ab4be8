/*
 * Plays clips on SDL2_mixer channels and hands out voices that pair a channel with a serial
 * number. The opening function starts SDL audio and the mixer before it builds the backend, whose
 * destructor shuts both down. A clip is converted to the device's format at its first play and the
 * result is kept for later plays.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

constexpr int kVoices = 32;

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() : serials_(kVoices, 0) {
    Mix_QuerySpec(&rate_, &format_, &channels_);
  }
  ~SdlMixerBackend() override {
    // Channels must halt first: they read the converted bytes, which are freed with the map after
    // this body.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string name() const override { return "sdl_mixer"; }

  AudioVoice Play(const AudioClip& clip, bool loop, float left, float right) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    const int free_channel = chunk ? Mix_GroupAvailable(-1) : -1;
    if (free_channel < 0 || free_channel >= kVoices) return {};
    // Gains first, so the first buffer mixed already has them.
    const AudioVoice voice{free_channel, ++serials_[free_channel]};
    // SetGains ignores a voice that does not own its channel, so the serial has to be raised
    // before this call.
    SetGains(voice, left, right);
    if (Mix_PlayChannel(free_channel, chunk, loop ? -1 : 0) < 0) return {};
    return voice;
  }
  void Stop(AudioVoice voice) override {
    if (Owns(voice)) Mix_HaltChannel(voice.channel);
  }
  bool IsPlaying(AudioVoice voice) const override { return Owns(voice) && Mix_Playing(voice.channel); }
  void SetGains(AudioVoice voice, float left, float right) override {
    if (!Owns(voice)) return;
    // The channel volume carries the louder side; panning shares it out, so quiet sounds keep precision.
    const float loud = std::max(left, right);
    Mix_Volume(voice.channel, static_cast<int>(std::clamp(loud, 0.f, 1.f) * kAudioMixGain * MIX_MAX_VOLUME + 0.5f));
    // Left 0.5 and right 0.25 give shares 255 and 128 of a volume set by 0.5. Silence on both
    // sides takes 255, which avoids dividing by zero.
    auto share = [loud](float g) { return static_cast<Uint8>(loud > 0 ? std::clamp(g / loud, 0.f, 1.f) * 255 + 0.5f : 255); };
    Mix_SetPanning(voice.channel, share(left), share(right));
  }

 private:
  // The chunk points into bytes without copying them, so bytes must live, unresized, as long as
  // the chunk.
  struct Converted {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  // A new play on a channel raises its serial, so handles to earlier voices there stop matching
  // and cannot stop or alter the new sound. A finished voice still matches until then.
  bool Owns(AudioVoice voice) const {
    return voice.channel >= 0 && voice.channel < kVoices && serials_[voice.channel] == voice.serial;
  }
  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto found = chunks_.find(&clip);
    if (found != chunks_.end()) return found->second.chunk;
    if (clip.samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sample_rate, format_,
                          static_cast<Uint8>(channels_), rate_) < 0)
      return nullptr;
    Converted c;
    const int len = static_cast<int>(clip.samples.size() * sizeof(int16_t));
    // The conversion runs in place, so the buffer needs room for its largest intermediate size.
    c.bytes.resize(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
    std::memcpy(c.bytes.data(), clip.samples.data(), len);
    cvt.buf = c.bytes.data();
    cvt.len = len;
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    c.bytes.resize(cvt.needed ? cvt.len_cvt : len);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    // Moving the vector keeps its buffer, so the chunk's pointer stays valid inside the map.
    return chunks_.emplace(&clip, std::move(c)).first->second.chunk;
  }
  int rate_ = kAudioOutputRate, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::vector<uint64_t> serials_;
  std::map<const AudioClip*, Converted> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kAudioOutputRate, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Channel numbers must stay below kVoices, the size of the serial table.
  Mix_AllocateChannels(kVoices);
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace engine
