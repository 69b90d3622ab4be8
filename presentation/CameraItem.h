#pragma once
#include "engine/core/Component.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

/// Registers a camera (and its virtual camera, if any) with the camera service before its first frame.
class CameraItem : public engine::Component {
 public:
  engine::Handle<engine::Camera> camera_item;
  engine::Handle<engine::VirtualCamera> camera_virtual;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  /// Registers with CameraSystem; raises when the scene has no camera service.
  void Start() override;
};
