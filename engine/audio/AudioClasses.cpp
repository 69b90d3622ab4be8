/*
 * Binds the audio components to the names the class registry knows them by, one Register call per
 * class.
 */
#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ClassRegistry.h"

namespace engine {
void RegisterAudioClasses() {
  ClassRegistry::Register<AudioSource>("AudioSource");
  ClassRegistry::Register<AudioListener>("AudioListener");
}
}  // namespace engine
