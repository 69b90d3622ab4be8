/*
 * Registers the audio module and the button click component with the class registry under their
 * own class names.
 */
#include "modules/audio_logic/AudioLogicClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/audio_logic/AudioLogic.h"
#include "modules/audio_logic/ButtonClickSound.h"

void RegisterAudioLogicClasses() {
  engine::ClassRegistry::Register<AudioLogic>("AudioLogic");
  engine::ClassRegistry::Register<ButtonClickSound>("ButtonClickSound");
}
