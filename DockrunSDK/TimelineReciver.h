#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/timeline/SequencePlayer.h"

/// One show style of a truck: binds the level's live cameras into the opening and ending sequences,
/// plays the opening when chosen, the ending when asked, and passes the opening's "level ready"
/// signal to the stage controller. Inactive until the level system chooses it.
class TimelineReciver : public engine::Component {
 public:
  /// The output name of the shows' camera track, and of the ending's pivot animation.
  static constexpr const char* kCameraTrack = "Camera Track";
  static constexpr const char* kAnimationTrack = "Animation Track";

  /// Binds the opening's camera track to the brain, then plays the opening.
  void OpeningShow();
  /// Binds the ending's camera track and pivot animation; does not play it.
  void FinishingShow();
  /// If the opening has that output: binds it to the object and makes its first shot the feature
  /// camera and its second the truck's follow camera.
  void SetTrackDynamic(const std::string& trackName, engine::Object* gameObject);
  /// Logs "level_ready" and tells the stage controller that play can begin.
  void LevelReady();
  /// Puts the ending camera where the follow camera is, then plays the ending.
  void PlayEndTimeline();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  engine::Handle<engine::SequencePlayer> strat_timeline_director;
  engine::Handle<engine::SequencePlayer> end_timeline_director;
  engine::Handle<engine::VirtualCamera> camera_feature;
  engine::Handle<engine::VirtualCamera> camera_end;
  engine::Handle<engine::VirtualCamera> camera_truck;
  engine::Handle<engine::CameraBrain> main_camera_brain;
  engine::Handle<engine::Transform> RotatePivot;
  /// Output name to whether the sequence has it (the player binds by name).
  std::map<std::string, bool> bindingDict, end_bindingDict;
  std::vector<engine::SequencePlayer::Clip*> clipList, end_clipList;
  /// Whether the opening show in play has signalled LevelReady.
  bool level_ready_signalled_ = false;
};
