#pragma once
#include <memory>
#include <string>

struct LevelConfig;

/// The game UI's direct calls into singletons of other parts of the game (the level system, the
/// level timer, audio, the camera, the rating request). Each degrades to no
/// effect while its service is absent, so the panels run in tests and on a bare scene.
namespace game_ui_links {

/// LevelSystem.instance.ShowInterstitialAd(is_interval): an interstitial between levels.
void ShowInterstitialAd(bool is_interval);
/// The skin_name of the level record at index (LevelSystem.instance.GetLevelConfig); "" when unknown.
std::string LevelSkinName(int index);
/// The level record's level_time (seconds); NaN without a record or when its time is not a number.
float LevelTimeLimit(const std::shared_ptr<LevelConfig>& level);
/// The level timer's current value in seconds; -1 means no limit (TimeSystem.instance).
float TimeLeft();
/// AudioSystem.instance.StopAllBGM().
void StopAllBGM();
/// Fires the current camera's impulse source with its default settings (the hit shake).
void CameraImpulse();
/// The one-time rating request: unless the platform settings key "FeedbackController" holds 1,
/// stores 1 there and opens FeedbackController.instance.
void OpenRatingRequestOnce();

}  // namespace game_ui_links
