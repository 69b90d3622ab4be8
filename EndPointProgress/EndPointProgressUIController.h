#pragma once
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Image;
class CanvasGroup;
}  // namespace engine

/// The finish-area progress bar: shown while part of the truck stands in the finish area, filled with
/// the measured share, with a red line at the required share.
class EndPointProgressUIController : public engine::Component {
 public:
  static EndPointProgressUIController* Instance;

  engine::Handle<engine::GameObject> endPointProgressUI;
  engine::Handle<engine::RectTransform> redLine;
  engine::Handle<engine::RectTransform> P;
  engine::Handle<engine::Image> bar_02;
  engine::Handle<engine::Image> bar_03;
  engine::Handle<engine::CanvasGroup> endPointProgressUICanvasGroup;
  bool isShowUI = false;
  float preProgress = 0;

  /// Shows, hides and fills the bar from a measured share in percent (0..100).
  void GetProgress(float progress);
  /// Puts the red line (and its marker) at a required share 0..1 of the 412-unit bar.
  void SetRedLinePoint(float progress);
  /// Activates or deactivates the bar at once.
  void ChangeUI(bool isShow);
  /// Fades the bar in over 0.5 s (stopping a fade-out under way).
  void ShowUI();
  /// Fades the bar out over 0.5 s, then deactivates it.
  void HideUI();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
