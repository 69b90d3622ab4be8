#include "DockrunSDK/LevelServiceLinks.h"

#include "DockrunSDK/DockrunSignalLight.h"
#include "DockrunSDK/TimelineReciver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// MERGE: the services named below live in branches merged separately; replace each body with the
// call in its comment once they are in (the cue receiver and the signal light are).

FinishWaits LevelServiceLinks::StageFinishWaits() {
  // DockrunStageSystem* s = DockrunStageSystem::instance; when set, return its four wait_time_* fields.
  return {};
}

void LevelServiceLinks::PauseLevelTimer() {
  // if (TimeSystem::instance) TimeSystem::instance->ParseTimer(true);
}

void LevelServiceLinks::StopAllBGM() {
  // if (AudioSystem::instance) AudioSystem::instance->StopAllBGM();
}

void LevelServiceLinks::ShowFireWorks(engine::Transform* fire_works) {
  // if (fire_works) if (auto* f = fire_works->game_object()->GetComponent<DockrunFireWorks>()) f->ShowSpriks();
  (void)fire_works;
}

void LevelServiceLinks::PlayEndTimeline(engine::Object* timeline_reciver) {
  if (auto* r = dynamic_cast<TimelineReciver*>(timeline_reciver)) r->PlayEndTimeline();
}

void LevelServiceLinks::StopSignalLight(engine::Transform* signal_light) {
  if (signal_light)
    if (auto* s = signal_light->game_object()->GetComponent<DockrunSignalLight>()) s->is_stop = true;
}
