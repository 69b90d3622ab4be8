#pragma once
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/core/Routine.h"
#include "presentation/UIItem.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

/// "unlock_panel": over the showroom, take the new skin (free or for a rewarded ad) or decline it;
/// drag to turn the showroom. A choice counts once per showing.
class GameUIUnlockPanel : public UIItem {
 public:
  static GameUIUnlockPanel* instance;
  engine::Handle<engine::Button> btn_next;
  engine::Handle<engine::Button> btn_collect;
  engine::Handle<engine::Button> btn_no_bonus;
  engine::Handle<engine::Button> btn_ash;
  engine::Handle<engine::GameObject> box_ad;
  /// Pointer positions of the drag, screen pixels.
  engine::Vector3 pre_point, cur_point, dis_point;

  /// Seconds between a choice and asking the mall to close.
  static constexpr float kCloseDelay = 0.5f;

  void OnLoaded() override;
  void OnClickNext();
  void OnClickNextAdv();
  void OnClickNextAdvTrue();
  void OnClickNextAdvFalse();
  void OnClickNextNoSkin();
  void OnDragBegin(engine::Vector2 position);
  void OnDrag(engine::Vector2 position);
  void OnDragFinish(engine::Vector2 position);
  /// True once a choice was made in this showing.
  bool chosen() const { return chosen_; }

 protected:
  void OnEnable() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  bool TakeChoice();
  engine::Routine CloseRoutine();
  bool chosen_ = false;
};
