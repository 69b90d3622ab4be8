#pragma once
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"

namespace engine {

class CameraFollow;
class CameraAim;

/// A candidate view. The camera brain shows the enabled one with the highest priority (the most
/// recently enabled on ties). Its follow and aim stages are the CameraFollow and CameraAim components
/// on the same object; without them the camera keeps its own pose.
class VirtualCamera : public Component {
 public:
  ~VirtualCamera() override { ComponentList<VirtualCamera>::Remove(this); }
  std::string_view TypeName() const override { return "VirtualCamera"; }

  int32_t priority = 10;
  /// What the follow stage keeps its offset from, and what the aim stage looks at.
  Handle<Transform> follow;
  Handle<Transform> look_at;
  /// Vertical field of view of this view, degrees.
  float field_of_view = 60.0f;

  /// Sets the priority (may change which camera is live at the next late step).
  void SetPriority(int32_t p) { priority = p; }
  /// Runs the stages for this step and moves this object to the result; delta_time < 0 snaps.
  /// aspect is the real camera's width / height.
  void UpdateState(float delta_time, float aspect);
  /// The last evaluated view, shake included.
  const CameraState& state() const { return state_; }
  /// Forgets the damping history (the next update snaps).
  void ResetState();
  /// The enabled virtual cameras, in enabling order.
  static const std::vector<VirtualCamera*>& All() { return ComponentList<VirtualCamera>::All(); }
  /// Enabling order stamp (later enabled is larger), for priority ties.
  uint64_t activation_stamp() const { return activation_stamp_; }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override { ComponentList<VirtualCamera>::Remove(this); }

 private:
  CameraState state_;
  uint64_t activation_stamp_ = 0;
  // The stages as last found on this object.
  Handle<CameraFollow> follow_stage_;
  Handle<CameraAim> aim_stage_;
};

}  // namespace engine
