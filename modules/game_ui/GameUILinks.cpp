#include "modules/game_ui/GameUILinks.h"

#include <limits>

#include "engine/camera/CameraImpulse.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/json/NumberText.h"
#include "presentation/CameraSystem.h"

// MERGE: each body below becomes the direct call named in its comment once that service is on main
// (level system, level timer, audio, rating request). Until then the panels
// carry on without it, as a missing module does.

namespace game_ui_links {

void ShowInterstitialAd(bool is_interval) {
  // MERGE: if (LevelSystem::instance) LevelSystem::instance->ShowInterstitialAd(is_interval);
  (void)is_interval;
}

std::string LevelSkinName(int index) {
  // MERGE: the record at index of LevelSystem::instance->GetLevelConfig(index) (none past the list's end)
  // gives its skin_name; "" without a record.
  (void)index;
  return "";
}

float LevelTimeLimit(const Variant& level_info) {
  // MERGE: read level_info.AsRecord<LevelConfig>()->level_time. Until the level record is on main a
  // level system may hand the limit over as text.
  float seconds = 0;
  if (level_info.is_string() && engine::ParseFloat(level_info.AsString(), seconds)) return seconds;
  return std::numeric_limits<float>::quiet_NaN();
}

float TimeLeft() {
  // MERGE: return TimeSystem::instance ? TimeSystem::instance->GetTimer() : -1;
  return -1.0f;
}

void StopAllBGM() {
  // MERGE: if (AudioSystem::instance) AudioSystem::instance->StopAllBGM();
}

void CameraImpulse() {
  engine::Camera* camera = CameraSystem::instance ? CameraSystem::instance->current_camera.Get() : nullptr;
  if (auto* source = camera ? camera->game_object()->GetComponent<engine::ImpulseSource>() : nullptr)
    source->GenerateImpulse();
}

void OpenRatingRequestOnce() {
  // MERGE: with the platform settings store and the settings panel's FeedbackController:
  //   if (settings.GetInt("FeedbackController", 0) == 1) return;
  //   settings.SetInt("FeedbackController", 1); FeedbackController::instance->Open();
}

}  // namespace game_ui_links
