#pragma once
#include "engine/core/Handle.h"
#include "presentation/UIItem.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

/// "teaching_panel": the hints of the first levels: how to hold the wheel, the gear lever, the timer.
class GameUITeachingPanel : public UIItem {
 public:
  engine::Handle<engine::GameObject> box_steering;
  engine::Handle<engine::GameObject> box_gears;
  engine::Handle<engine::Image> image_hold;
  engine::Handle<engine::Image> image_now;
  engine::Handle<engine::Image> image_time;
  /// The hint's state-machine flag: set once the steering hint has given way to the gears.
  bool is_steering_finish = false;

  void OnLoaded() override;
  void OnShowSteering();
  void OnShowGears();
  void OnShowTime();
  void OnHideSteering();
  void OnHideGears();

 protected:
  void OnDestroy() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  bool hold_pulsing_ = false;
};
