#pragma once

/// Registers the audio module's classes by name (AudioLogic, ButtonClickSound).
void RegisterAudioLogicClasses();
