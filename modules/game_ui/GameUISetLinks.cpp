/*
 * Passes the settings panel's switches and the app pause on to the service singletons; where one
 * is absent the call has no effect beyond its log line, so callers need no checks.
 */
#include "modules/game_ui/GameUISetLinks.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "modules/audio_logic/AudioLogic.h"
#include "modules/vibrate_logic/VibrateLogic.h"
#include "presentation/AudioSystem.h"

namespace game_ui_set_links {

void SetSoundOn(bool on) {
  engine::Log::Info(std::string("sound switch: ") + (on ? "on" : "off"));
  if (AudioLogic::instance) AudioLogic::instance->SetSoundOn(on);
}

void SetVibrationOn(bool on) {
  engine::Log::Info(std::string("vibration switch: ") + (on ? "on" : "off"));
  if (VibrateLogic::instance) VibrateLogic::instance->SetVibrateOn(on);
}

// Goes straight to the haptics, past VibrateLogic, so it can run before the vibration switch is
// turned on.
void DeviceVibrate() {
  if (engine::Haptics* haptics = engine::Haptics::Current()) haptics->Vibrate();
}

void PauseAllSound(bool paused) {
  engine::Log::Info(paused ? "sound paused" : "sound resumed");
  if (AudioSystem::instance) AudioSystem::instance->SetPause(paused);
}

}  // namespace game_ui_set_links
