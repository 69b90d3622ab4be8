#include "modules/game_ui/GameUISetLinks.h"

#include <string>

#include "engine/core/Log.h"

namespace game_ui_set_links {

// MERGE(audio): AudioLogic::instance->SetSoundOn(on).
void SetSoundOn(bool on) { engine::Log::Info(std::string("sound switch: ") + (on ? "on" : "off")); }

// MERGE(vibration): VibrateLogic::instance->SetVibrateOn(on).
void SetVibrationOn(bool on) { engine::Log::Info(std::string("vibration switch: ") + (on ? "on" : "off")); }

// MERGE(haptics): engine::Haptics::Current()->Vibrate().
void DeviceVibrate() { engine::Log::Info("device vibration"); }

// MERGE(audio): pause and resume every playing source of the audio output.
void PauseAllSound(bool paused) { engine::Log::Info(paused ? "sound paused" : "sound resumed"); }

}  // namespace game_ui_set_links
