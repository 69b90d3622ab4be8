/*
 * Chooses where sound goes: a recorder feeding a WAV mix, the sound device, or a plain recorder,
 * in that order of preference. The recorder and the mix read the time through a reference to the
 * clock, so the clock must outlive this object, whose destruction can still finish the mix.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Clock.h"

namespace engine {

AudioOutput::AudioOutput(bool use_device, const Clock& clock, const std::string& mix_file) {
  const auto now = [&clock] { return clock.unscaled_time(); };
  if (!mix_file.empty()) {
    mixdown_ = std::make_unique<AudioMixdown>(mix_file, now);
    auto recorder = std::make_unique<NullAudioBackend>(now);
    // The recorder gets a plain pointer; mixdown_ keeps ownership.
    recorder->MixInto(mixdown_.get());
    backend_ = std::move(recorder);
    Log::Info("audio: mixing the sound into '" + mix_file + "' at game time");
    return;
  }
  if (use_device) {
    std::string error;
    backend_ = OpenSdlMixerBackend(&error);
    if (backend_) return;
    Log::Info("audio: no sound device (" + error + "), sounds are recorded and not played");
  }
  backend_ = std::make_unique<NullAudioBackend>(now);
}

AudioOutput::AudioOutput(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioOutput* AudioOutput::Current() { return ServiceTable::FindCurrent<AudioOutput>(); }

}  // namespace engine
