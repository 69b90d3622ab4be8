#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
}

/// Turns its object each frame so that its forward axis points at the camera (or, with is_forward_z
/// off, straight away from it, so that its back faces the camera), optionally about the vertical axis
/// only. The camera is the main camera, or the camera service's current camera.
class LookAtCamera : public engine::Component {
 public:
  bool is_forward_z = true;
  bool is_only_y = false;
  bool is_use_camera_system = false;
  /// The world point looked at in the last step, metres.
  engine::Vector3 look_at_point;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  engine::Camera* FindCamera() const;
};
