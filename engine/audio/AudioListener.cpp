/*
 * Keeps one program-wide current listener; disabling a listener that has already been replaced
 * leaves its successor in place.
 */
#include "engine/audio/AudioListener.h"

namespace engine {
namespace {
AudioListener* g_current = nullptr;
}

AudioListener* AudioListener::current() { return g_current; }
void AudioListener::OnEnable() { g_current = this; }
void AudioListener::OnDisable() {
  if (g_current == this) g_current = nullptr;
}

}  // namespace engine
