#pragma once
#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"

namespace engine {

/// Sits on the object of the real Camera and, in the late step, drives it from the live virtual
/// camera: it updates every enabled virtual camera, and when the winner changes it cuts or blends.
class CameraBrain : public Component {
 public:
  enum class BlendStyle : int32_t { Cut = 0, EaseInOut = 1, Linear = 2 };
  std::string_view TypeName() const override { return "CameraBrain"; }

  BlendStyle default_blend = BlendStyle::EaseInOut;
  /// Duration of a blend, seconds.
  float default_blend_time = 2.0f;

  /// The virtual camera shown now (the one blended to during a blend), or null.
  VirtualCamera* active_virtual_camera() const { return live_.Get(); }
  bool is_blending() const { return blending_; }
  /// Share of the blend done, 0..1 (1 when not blending).
  float blend_progress() const;
  /// Evaluates the rig now with this step in seconds (the late step calls it with the frame time).
  void ManualUpdate(float delta_time);

  /// Shows what a sequence asks for over the brain's own choice until released: a blend from `from`
  /// (null: the brain's own view) to `to` (null: the brain's own view) by weight 0..1, already eased.
  /// owner tells sequences apart; the owner that began overriding last is shown, the others wait
  /// behind it until it releases. Cameras shown this way need not be enabled.
  void SetOverride(uint64_t owner, VirtualCamera* from, VirtualCamera* to, float weight);
  /// Drops an owner's override; the brain's own choice shows again at the next step.
  void ReleaseOverride(uint64_t owner);
  /// True while some sequence overrides the view.
  bool has_override() const { return !overrides_.empty(); }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void LateUpdate() override;

 private:
  Handle<VirtualCamera> live_;
  bool blending_ = false;
  float blend_elapsed_ = 0, blend_duration_ = 0;
  BlendStyle blend_style_ = BlendStyle::Cut;
  Handle<VirtualCamera> blend_from_;
  CameraState blend_from_state_;  // used when the source is gone or was itself mid-blend
  CameraState output_;
  struct Override {
    uint64_t owner = 0;
    Handle<VirtualCamera> from, to;
    float weight = 1;
  };
  std::vector<Override> overrides_;
  std::vector<Handle<VirtualCamera>> override_shown_;  // cameras an override showed at the last step
};

}  // namespace engine
