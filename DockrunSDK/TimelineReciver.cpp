/*
 * Puts the level's live cameras into an opening and an ending sequence and runs them. Start looks
 * up the current truck's cameras and pivot first, because both binding steps read them; it then
 * plays the opening but only prepares the ending. The opening answers through LevelReady, which
 * passes the signal on to the stage controller, and PlayEndTimeline later starts the prepared
 * ending. An absent player, camera or truck point skips its own step.
 */
#include "DockrunSDK/TimelineReciver.h"

#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "presentation/CameraSystem.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

namespace {
// The stage controller's entry for "play can begin".
void StageLevelReady() {
  if (DockrunStageSystem::instance) DockrunStageSystem::instance->LevelReady();
}

CommonInfo* CurrentTruck() {
  engine::GameObject* g = Call(TruckSystemNames::get_current_truck);
  return g ? g->GetComponent<CommonInfo>() : nullptr;
}

engine::VirtualCamera* CameraAt(CommonInfo* truck, const char* point) {
  engine::Transform* t = truck ? truck->GetPoint(point) : nullptr;
  return t ? t->game_object()->GetComponent<engine::VirtualCamera>() : nullptr;
}

engine::CameraBrain* MainBrain() {
  return CameraSystem::instance ? CameraSystem::instance->GetMainCameraBrain() : nullptr;
}

// A name already in the map is left alone by emplace, so setting up a show again adds no
// duplicates. The value stored is true for each name; the callers only test whether the name is
// there.
void FillOutputs(engine::SequencePlayer* player, std::map<std::string, bool>& outputs) {
  if (!player) return;
  for (const std::string& name : player->OutputNames()) outputs.emplace(name, true);
}
}  // namespace

void TimelineReciver::Start() {
  CommonInfo* truck = CurrentTruck();
  camera_truck = CameraAt(truck, "camera_01");
  RotatePivot = truck ? truck->GetPoint("rotate_pivot") : nullptr;
  camera_end = CameraAt(truck, "cm_end");
  OpeningShow();
  FinishingShow();
}

void TimelineReciver::OpeningShow() {
  main_camera_brain = MainBrain();
  FillOutputs(strat_timeline_director.Get(), bindingDict);
  SetTrackDynamic(kCameraTrack, main_camera_brain.Get());
  engine::SequencePlayer* player = strat_timeline_director.Get();
  if (!player) return;
  // Cleared before Play, so a signal from an earlier run cannot hide a missing one in this run.
  level_ready_signalled_ = false;
  // Play waits for the opening's signal: a show that ends without it would hold the level for ever.
  player->finished = [self = engine::Handle<TimelineReciver>(this), key = player->sequence.key] {
    // The handle is resolved when the show ends, so a component destroyed in the meantime is
    // skipped.
    if (TimelineReciver* r = self.Get(); r && !r->level_ready_signalled_)
      engine::Log::Error(key + ": the opening show ended without its \"LevelReady\" signal; the level cannot start");
  };
  player->Play();
}

void TimelineReciver::SetTrackDynamic(const std::string& trackName, engine::Object* gameObject) {
  engine::SequencePlayer* player = strat_timeline_director.Get();
  // FillOutputs must have run for this player first: a track name not in the map binds nothing.
  if (!player || !bindingDict.contains(trackName)) return;
  player->SetGenericBinding(trackName, gameObject);
  clipList = player->GetClips(trackName);
  // The size checks let a track with one clip or none through; clips after the second are left as
  // they are.
  if (clipList.size() > 0) clipList[0]->virtual_camera = camera_feature;
  if (clipList.size() > 1) clipList[1]->virtual_camera = camera_truck;
}

void TimelineReciver::FinishingShow() {
  main_camera_brain = MainBrain();
  engine::SequencePlayer* player = end_timeline_director.Get();
  FillOutputs(player, end_bindingDict);
  if (!player) return;
  if (end_bindingDict.contains(kCameraTrack)) {
    player->SetGenericBinding(kCameraTrack, main_camera_brain.Get());
    end_clipList = player->GetClips(kCameraTrack);
    if (!end_clipList.empty()) end_clipList[0]->virtual_camera = camera_end;
  }
  // Without a truck or its "rotate_pivot" point, the animation track keeps the binding it already
  // has.
  if (end_bindingDict.contains(kAnimationTrack) && RotatePivot)
    player->SetGenericBinding(kAnimationTrack, RotatePivot->game_object());
}

void TimelineReciver::LevelReady() {
  level_ready_signalled_ = true;
  engine::Log::Info("level_ready");
  StageLevelReady();
}

void TimelineReciver::PlayEndTimeline() {
  engine::VirtualCamera* end = camera_end.Get();
  engine::VirtualCamera* follow = camera_truck.Get();
  // The pose is copied at the moment of playing, not in FinishingShow, so the ending starts from
  // wherever the follow camera is by then. If either camera is missing, the ending still plays,
  // with its camera where it stands.
  if (end && follow) end->transform()->SetPositionAndRotation(follow->transform()->position(), follow->transform()->rotation());
  if (engine::SequencePlayer* player = end_timeline_director.Get()) player->Play();
}

engine::ParentFieldsReflected TimelineReciver::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  // Content sets the two players and the feature camera; the rest is found at run time.
  DOCKRUN_FIELD(v, strat_timeline_director);
  DOCKRUN_FIELD(v, end_timeline_director);
  DOCKRUN_FIELD(v, camera_feature);
  // Callers by name depend on these strings, so renaming a method must not change its string
  // unless those callers change too.
  v.Method("OpeningShow", [this](const engine::MethodArg&) { OpeningShow(); });
  v.Method("FinishingShow", [this](const engine::MethodArg&) { FinishingShow(); });
  v.Method("LevelReady", [this](const engine::MethodArg&) { LevelReady(); });
  v.Method("PlayEndTimeline", [this](const engine::MethodArg&) { PlayEndTimeline(); });
  return parents;
}
