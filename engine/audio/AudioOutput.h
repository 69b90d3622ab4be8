#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

class Clock;

/// The sound output that audio sources play through: the sound device, or the null backend that
/// records. An engine service; sources find it through their world.
class AudioOutput {
 public:
  /// With use_device, opens the sound device and, when there is none, falls back to the null
  /// backend with one log line; without, uses the null backend, timed by the clock's unscaled time.
  AudioOutput(bool use_device, const Clock& clock);
  /// Plays through the given backend.
  explicit AudioOutput(std::unique_ptr<AudioBackend> backend);
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// The current engine's output, or null.
  static AudioOutput* Current();

  AudioBackend& backend() { return *backend_; }
  /// The recorder when the output has no device, else null.
  NullAudioBackend* recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
