/*
 * Forwards the panels' requests to services found through their static instances, checking each at
 * the time of the call and giving a neutral result when there is nothing to ask.
 */
#include "modules/game_ui/GameUILinks.h"

#include <limits>

#include "engine/camera/CameraImpulse.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/json/NumberText.h"
#include "DockrunSDK/TimeSystem.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/game_ui/FeedbackController.h"
#include "presentation/AudioSystem.h"
#include "presentation/CameraSystem.h"

// Each call does nothing while its service is absent, as a missing module does.

namespace game_ui_links {

void ShowInterstitialAd(bool is_interval) {
  if (LevelSystem::instance) LevelSystem::instance->ShowInterstitialAd(is_interval);
}

std::string LevelSkinName(int index) {
  // A negative index must stop here, since the cast to size_t below would turn it into a huge one.
  if (!LevelSystem::instance || index < 0) return "";
  const std::shared_ptr<LevelConfig> level = LevelSystem::instance->GetLevelConfig(static_cast<size_t>(index));
  return level ? level->skin_name : "";
}

float LevelTimeLimit(const std::shared_ptr<LevelConfig>& level) {
  float seconds = 0;
  if (level && engine::ParseFloat(level->level_time, seconds)) return seconds;
  // NaN is unequal to everything, itself included, so callers must test for it with isnan and not
  // with ==.
  return std::numeric_limits<float>::quiet_NaN();
}

float TimeLeft() { return TimeSystem::instance ? TimeSystem::instance->GetTimer() : -1.0f; }

void StopAllBGM() {
  if (AudioSystem::instance) AudioSystem::instance->StopAllBGM();
}

void CameraImpulse() {
  engine::Camera* camera = CameraSystem::instance ? CameraSystem::instance->current_camera.Get() : nullptr;
  // A missing camera system, current camera or impulse source each ends in null here, so the shake
  // is simply skipped.
  if (auto* source = camera ? camera->game_object()->GetComponent<engine::ImpulseSource>() : nullptr)
    source->GenerateImpulse();
}

void OpenRatingRequestOnce() {
  // The rating request keeps its "asked" mark in the settings store itself.
  FeedbackController::OpenOnce();
}

}  // namespace game_ui_links
