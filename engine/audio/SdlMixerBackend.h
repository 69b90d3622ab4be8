#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Opens the sound device through SDL2_mixer (44.1 kHz stereo, 32 voices); null when there is none,
/// with the reason in *error. SDL's own choice of driver applies (SDL_AUDIODRIVER).
std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string* error);

}  // namespace engine
