#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioMixdown;

/// A play or a stop, as the null backend saw it.
struct AudioEvent {
  enum class Kind { Play, Stop };
  Kind kind = Kind::Play;
  /// The clip's asset key.
  std::string clip;
  bool loop = false;
  /// Unscaled seconds since start when it happened.
  double time = 0;
  /// Gains the voice started with (Play) or had when it stopped (Stop).
  float left = 1, right = 1;
};

/// A backend with no sound: it records every play and stop and keeps the voices' timing (a one-shot
/// ends after its clip's length of unscaled time), so headless runs and tests behave as with a device.
/// A mixdown may follow its voices to write the sound they make to a file.
class NullAudioBackend final : public AudioBackend {
 public:
  /// now gives the time in seconds (the engine's unscaled time).
  explicit NullAudioBackend(std::function<double()> now);
  std::string name() const override { return "null"; }
  AudioVoice Play(const AudioClip& clip, bool loop, float left, float right) override;
  void Stop(AudioVoice voice) override;
  bool IsPlaying(AudioVoice voice) const override;
  void SetGains(AudioVoice voice, float left, float right) override;

  /// The plays and stops since the start or the last Clear, in order (the latest ones in a long
  /// session: see AppendCallRecord).
  const std::vector<AudioEvent>& events() const { return events_; }
  /// Forgets the recorded events (voices keep playing).
  void Clear() { events_.clear(); }
  /// Also mixes every voice into mix from now on (null for none); mix must outlive the backend's use.
  void MixInto(AudioMixdown* mix) { mix_ = mix; }
  /// Voices sounding now.
  int playing_count() const;
  /// The current gains of a voice (0, 0 when it has ended).
  std::pair<float, float> GainsOf(AudioVoice voice) const;

 private:
  struct Voice {
    uint64_t serial = 0;
    std::string clip;
    bool loop = false, stopped = true;
    double start = 0, length = 0;
    float left = 1, right = 1;
  };
  const Voice* Live(AudioVoice voice) const;
  double Now() const;
  std::function<double()> now_;
  std::vector<Voice> voices_;
  std::vector<AudioEvent> events_;
  uint64_t next_serial_ = 1;
  AudioMixdown* mix_ = nullptr;
};

}  // namespace engine
