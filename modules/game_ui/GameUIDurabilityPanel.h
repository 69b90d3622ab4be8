#pragma once
#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

/// The offer of one extra durability point for a rewarded ad, at the start of an attempt from the
/// second restart after a defeat with no win between; on level 3 without a pending defeat the same
/// moment opens the one-time rating request.
class GameUIDurabilityPanel : public UIItem {
 public:
  std::string_view TypeName() const override { return "GameUIDurabilityPanel"; }
  bool have_durability = false;
  bool is_fail = false;
  bool is_first = false;
  engine::Handle<engine::Transform> image_defeat;
  engine::Handle<engine::Transform> box_tips;
  engine::Handle<engine::Button> btn_get;
  engine::Handle<engine::Button> btn_ignore;
  engine::Handle<engine::Transform> btn_loading;

  void OnLoaded() override;
  void ShowUI();
  void GameWin();
  void GameDefeat();
  void OnClickAdv();
  void ClickAdvFailed();
  void BloodVolumeUP();

 private:
  void Animate();
};
