#pragma once

namespace engine {
/// Registers the audio components by name (AudioSource, AudioListener).
void RegisterAudioClasses();
}  // namespace engine
