#pragma once
namespace engine {
class Object;
class Transform;
}  // namespace engine

/// The pauses of a won level's finishing show, seconds; the defaults are the stage controller's
/// construction values.
struct FinishWaits {
  float wait_time_play_ground_vfx = 0.45f;
  float wait_time_play_sprik_vfx = 0.1f;
  float wait_time_play_endTimeline = 1.5f;
  float wait_time_play_panel = 0.5f;
};

/// The calls that the end of a level makes into the stage controller, the level timer, the
/// fireworks, the cue receiver, the audio service and the signal light, in one place so the rules
/// stay free of those classes. Each is skipped when its service is absent; the waits then default
/// to the values above.
struct LevelServiceLinks {
  /// The finishing show's pauses from the stage controller.
  static FinishWaits StageFinishWaits();
  /// Pauses the level timer (its pause flag on).
  static void PauseLevelTimer();
  /// Stops every background music track.
  static void StopAllBGM();
  /// Starts the fireworks of the level's "fire_works" point.
  static void ShowFireWorks(engine::Transform* fire_works);
  /// Plays the end sequence of the level's cue receiver ("level_system" / "get_timeline").
  static void PlayEndTimeline(engine::Object* timeline_reciver);
  /// Stops the crossing car of the level's "signal_light" point.
  static void StopSignalLight(engine::Transform* signal_light);
};
