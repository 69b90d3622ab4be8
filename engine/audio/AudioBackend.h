#pragma once
#include <cstdint>
#include <string>

namespace engine {

class AudioClip;

/// Samples per second per channel of the sound output (the device, or a mixdown), hertz; stereo.
inline constexpr int kAudioOutputRate = 44100;
/// Gain of the whole mix: music, an engine loop and a crash at full gain together stay under full
/// scale (sums past it clip).
inline constexpr float kAudioMixGain = 0.7f;

/// One playing sound on a backend: a channel and the play that took it, so an old id never reaches
/// the sound that took its channel since.
struct AudioVoice {
  int channel = -1;
  uint64_t serial = 0;
  explicit operator bool() const { return channel >= 0; }
};

/// Where sound goes: a sound device or a recorder. Clips are given per play and must outlive it.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// A short name for log lines ("sdl_mixer", "null").
  virtual std::string name() const = 0;
  /// Starts the clip (once, or looping until stopped) at gains left and right (0..1); an empty voice
  /// when none is free.
  virtual AudioVoice Play(const AudioClip& clip, bool loop, float left, float right) = 0;
  /// Stops the voice; nothing happens for a voice that has ended.
  virtual void Stop(AudioVoice voice) = 0;
  /// True while the voice sounds (a looping one until stopped).
  virtual bool IsPlaying(AudioVoice voice) const = 0;
  /// Gains of the voice's left and right outputs, 0..1 each (volume, mute and panning folded in).
  virtual void SetGains(AudioVoice voice, float left, float right) = 0;
};

}  // namespace engine
