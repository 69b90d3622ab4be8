/*
 * Forwards the end-of-level calls to the classes that do the work, so the caller needs only the
 * light types in the header. Singletons are checked for null, and scene points are resolved to
 * their component at the time of the call.
 */
#include "DockrunSDK/LevelServiceLinks.h"

#include "DockrunSDK/DockrunFireWorks.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/TimeSystem.h"
#include "DockrunSDK/TimelineReciver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "presentation/AudioSystem.h"

FinishWaits LevelServiceLinks::StageFinishWaits() {
  const DockrunStageSystem* s = DockrunStageSystem::instance;
  // The empty braces yield the struct's own defaults, 0.45, 0.1, 1.5 and 0.5 seconds.
  if (!s) return {};
  return {s->wait_time_play_ground_vfx, s->wait_time_play_sprik_vfx, s->wait_time_play_endTimeline,
          s->wait_time_play_panel};
}

void LevelServiceLinks::PauseLevelTimer() {
  if (TimeSystem::instance) TimeSystem::instance->ParseTimer(true);
}

void LevelServiceLinks::StopAllBGM() {
  if (AudioSystem::instance) AudioSystem::instance->StopAllBGM();
}

void LevelServiceLinks::ShowFireWorks(engine::Transform* fire_works) {
  if (fire_works)
    if (auto* f = fire_works->game_object()->GetComponent<DockrunFireWorks>()) f->ShowSpriks();
}

void LevelServiceLinks::PlayEndTimeline(engine::Object* timeline_reciver) {
  // The cast gives null both for a null pointer and for an object of another class, so either is
  // ignored.
  if (auto* r = dynamic_cast<TimelineReciver*>(timeline_reciver)) r->PlayEndTimeline();
}

void LevelServiceLinks::StopSignalLight(engine::Transform* signal_light) {
  // Only the car is affected: the light's Update tests is_stop after its phase switching, so the
  // colours go on changing.
  if (signal_light)
    if (auto* s = signal_light->game_object()->GetComponent<DockrunSignalLight>()) s->is_stop = true;
}
