#pragma once
#include <cstdint>
#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

namespace engine {
class Text;
}

/// The overlay while the player drives: the share of the truck inside the finish area, the
/// durability hearts and the red screen-edge flash of a hit.
class GameUIGamePanel : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUIGamePanel"; }
  engine::Handle<engine::Text> text_finish_percent;
  int32_t finish_percent = 0;
  bool is_truck_moving = false;
  bool is_do_fade_done = false;

  void OnLoaded() override;
  void OnDragBegin();
  void OnDragFinish();
  void OnTouchBegin();
  void OnTouchFinish();
  void ShowItemsInGamePanel();
  void HideItemsInGamePanel();
  void ShowItemsInHomePanel();
  void TriggerRedUIVFX();
  /// "hp_update": the hearts show the durability points left.
  void SetHPBox(int32_t health);
  /// "level_system_hurt_up": the hearts follow the extra points, which the level system does not announce.
  void HurtUp(int32_t points);
  void ShowGamePanelWithFade();
  void UpdateFinishCount();
  /// "update_top_level_ui", sent by every level build: the share starts at 0 again.
  void ResetFinishCount();

 protected:
  void Update() override;

 private:
  void ShowHearts(int health);
  float last_percent_ = 0;
  int health_ = 0;
};
