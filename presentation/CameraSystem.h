#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "runtime/BundleInfoSystem.h"

namespace engine {
class Camera;
class CameraBrain;
class ImpulseSource;
}  // namespace engine
class CameraItem;

/// A named camera-shake source.
struct CameraImpulseSources {
  std::string impluse_name;
  engine::Handle<engine::ImpulseSource> impluse_source;
  void Reflect(engine::FieldVisitor& v);
};

/// The scene's registry of cameras, named camera places and named shake sources; holds the game's
/// main camera, through which other parts reach the rig's brain.
class CameraSystem : public engine::Component {
 public:
  static CameraSystem* instance;

  /// Registered cameras, without duplicates.
  std::vector<engine::Handle<CameraItem>> camera_items;
  /// The game's main camera, set in the scene; nothing here changes it.
  engine::Handle<engine::Camera> current_camera;
  std::vector<Points> points;
  std::vector<CameraImpulseSources> impluse_sources;

  /// Appends the item unless it is registered already.
  void RegistCameraItem(CameraItem* camera_item);
  /// Removes the item if it is registered.
  void RemoveCameraItem(CameraItem* camera_item);
  /// The point of the first entry with that name, or null.
  engine::Transform* GetPoint(const std::string& point_name) const;
  /// The source of the first entry with that name, or null.
  engine::ImpulseSource* GetImpulseSource(const std::string& impluse_name) const;
  /// Moves the named source to a world position (metres) and emits one impulse of its own strength
  /// and shape; nothing when no entry has that name.
  void ImpulseCamera(const std::string& impluse_name, const engine::Vector3& impluse_position);
  /// The camera brain on the main camera, or null.
  engine::CameraBrain* GetMainCameraBrain() const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
