#pragma once
#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

/// The top bar of every level: settings button, timer box, the strip of the current five levels
/// with the chapter marker, and the durability number. Also switches the home and in-game panels
/// and the driving controls transparent or opaque together while a level's intro plays.
class GameUIHomePanel : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUIHomePanel"; }
  engine::Handle<engine::Transform> box_nextmap;
  engine::Handle<engine::Text> text_durability_number;
  engine::Handle<engine::GameObject> box_level;
  engine::Handle<engine::GameObject> box_durability;

  void OnLoaded() override;
  void OnClickSettings();
  void SetTimeToMiddle();
  void DoMoveBoxTime();
  void DoMoveBoxTimeWithoutTeaching();
  void HideAllPanels();
  void ShowAllPanels();
  void UpdateTopLevelUI();
  void HideTime();
  /// "level_system_hurt_up": the durability points bought.
  void LevelSystemKurtUp(int32_t points);
  void UpdateDurabilityNumberColor();
  /// "hp_update": the durability points left.
  void HpUpdate(int32_t health);
  void ShowBoxLevelWithFade();
  void HideItemsInHomePanel();
  void HideHomePanelWithFade();

  /// The chapter and the strip slot (0..4) of level L in a loop of M levels (M 0: no loop).
  static int Chapter(int level, int max_level);
  static int Slot(int level);

 private:
  void MoveBoxTime(bool with_teaching);
  void SetPanelsAlpha(float alpha);
  // The durability number's last value, so an extra point is added to the real health.
  int shown_durability_ = 0;
};
