#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"

/// The loading cover: a full-screen image whose canvas group fades it out of sight when a level is
/// ready and over the screen while the next one is prepared. While it is seen it takes the touches.
class DockrunLoadCanvasSystem : public engine::Component {
 public:
  static DockrunLoadCanvasSystem* instance;

  /// The cover's canvas group (alpha 1 hides the screen).
  engine::Handle<engine::CanvasGroup> canvas_group;

  /// Seconds each fade takes.
  static constexpr float kFadeSeconds = 0.5f;
  /// Fades the cover to transparent over 0.5 s; it stops taking touches when it is gone.
  void FadeIn();
  /// Fades the cover to opaque over 0.5 s; it takes touches from the start.
  void FadeOut();
  /// The cover's alpha now, 0..1 (0 without a canvas group).
  float alpha() const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
