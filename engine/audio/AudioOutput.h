#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixdown.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

class Clock;

/// The sound output that audio sources play through: the sound device, or the null backend that
/// records, optionally mixing what it records into a WAV file. An engine service; sources find it
/// through their world.
class AudioOutput {
 public:
  /// With mix_file, the null backend, timed by the clock's unscaled time, mixing into that WAV file
  /// (throws naming it when it cannot be written); else with use_device, opens the sound device and,
  /// when there is none, falls back to the null backend with one log line; else the null backend.
  AudioOutput(bool use_device, const Clock& clock, const std::string& mix_file = {});
  /// Plays through the given backend.
  explicit AudioOutput(std::unique_ptr<AudioBackend> backend);
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// The current engine's output, or null.
  static AudioOutput* Current();

  AudioBackend& backend() { return *backend_; }
  /// The recorder when the output has no device, else null.
  NullAudioBackend* recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }
  /// The mix being written to a file, or null.
  AudioMixdown* mixdown() { return mixdown_.get(); }

 private:
  // Before the backend: it goes after it, so no voice reaches a mix that has gone.
  std::unique_ptr<AudioMixdown> mixdown_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
