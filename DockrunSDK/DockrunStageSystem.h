#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Scene;
}

/// The level-to-level loop: builds the saved level, keeps the level list five levels ahead of the
/// player, applies the level's type to the panels when it is built and when its opening has ended,
/// tears a finished level down and builds the next or the same one.
class DockrunStageSystem : public engine::Component {
 public:
  static DockrunStageSystem* instance;

  /// When above 0 (dockrun --level N), the start-up saves this level number before building it.
  static int32_t start_level_override;

  /// Pauses of the finish sequence, seconds.
  float wait_time_play_ground_vfx = 0.45f;
  float wait_time_play_sprik_vfx = 0.1f;
  float wait_time_play_endTimeline = 1.5f;
  float wait_time_play_panel = 0.5f;
  /// The type of the level being built.
  std::string current_level_type;

  /// "level_" and the number with at least two digits ("level_01", "level_123").
  static std::string LevelName(int32_t level_id);
  /// Builds the level whose number is saved (as read from the file).
  void BuildLevel();
  /// Grows the level list to at least level_id + 6 entries (level_id taken as the last level at
  /// most, LevelRange), as far as the level system can grow it.
  void AddLevel(int32_t level_id);
  /// Advances the saved level by one (the last level stays the last) and builds it.
  void LoadNextLevel();
  /// Builds the saved level again (an unsaved change of the level number is dropped).
  void ResetCurrentLevel();
  /// LoadNextLevel when is_next, else ResetCurrentLevel.
  void ShopLoadNextLevel(bool is_next);
  /// Starts tearing the level down (the truck, the stage scene, the panels) and then leads on to
  /// the next level (is_next) or the same one.
  void UnLoadStage(const std::string& scene_name, bool is_next);
  /// Applies the level's type to the panels while it is built.
  void CheckLevelType(const std::string& level_type);
  /// Applies the level's type to the panels when play can begin.
  void LevelReady();
  /// True from UnLoadStage until the next level is built.
  bool is_leaving() const { return is_leaving_; }

  /// Unplayable levels skipped in a row before the player is left at the first of them.
  static constexpr int32_t kMostLevelsSkipped = 20;
  /// The level system could not build level_name (and logged why). When that is the player's saved
  /// level, what was made of it is cleared and the next level is saved and built in its place, up to
  /// kMostLevelsSkipped in a row; then the saved level goes back to the first of them and the cover
  /// lifts. True then; false for any other level (the caller lifts the cover).
  bool SkipUnplayableLevel(const std::string& level_name);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine UnLoadStageRoutine(std::string scene_name, bool is_next);
  /// Clears the level in play (truck, controls, camera, elements, a template stage) and unloads its
  /// stage scene, if any; ends once the scene is gone (the next frame without one).
  engine::Routine ClearLevel(engine::Scene* stage_scene);
  engine::Routine SkipLevelRoutine(int32_t id);
  bool is_leaving_ = false;
  int32_t levels_skipped_ = 0;
  int32_t first_skipped_ = 0;
};
