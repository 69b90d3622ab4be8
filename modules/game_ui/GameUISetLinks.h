#pragma once
// The settings panel's switches and the app pause reach the sound and vibration services here.
namespace game_ui_set_links {
/// The sound switch: on opens music and effects, off closes them.
void SetSoundOn(bool on);
/// The vibration switch.
void SetVibrationOn(bool on);
/// One plain device vibration.
void DeviceVibrate();
/// Holds every playing sound while the app is in the background (true), lets it go on (false).
void PauseAllSound(bool paused);
}  // namespace game_ui_set_links
