#include "engine/audio/AudioOutput.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Clock.h"

namespace engine {
namespace {
std::unique_ptr<AudioBackend> Open(bool use_device, const Clock& clock) {
  auto recorder = [&clock] { return std::make_unique<NullAudioBackend>([&clock] { return clock.unscaled_time(); }); };
  if (!use_device) return recorder();
  std::string error;
  if (auto device = OpenSdlMixerBackend(&error)) return device;
  Log::Info("audio: no sound device (" + error + "), sounds are recorded and not played");
  return recorder();
}
}  // namespace

AudioOutput::AudioOutput(bool use_device, const Clock& clock) : backend_(Open(use_device, clock)) {}

AudioOutput::AudioOutput(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioOutput* AudioOutput::Current() { return ServiceTable::FindCurrent<AudioOutput>(); }

}  // namespace engine
