/*
 * Hands its camera to the scene's CameraSystem at Start. CameraSystem::Awake must have set the
 * instance by then, otherwise Start throws an error that names this object's path.
 */
#include "presentation/CameraItem.h"

#include <stdexcept>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "presentation/CameraSystem.h"

void CameraItem::Start() {
  if (!CameraSystem::instance)
    throw std::logic_error("camera item on '" + game_object()->Path() + "': the scene has no CameraSystem");
  CameraSystem::instance->RegistCameraItem(this);
}

engine::ParentFieldsReflected CameraItem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, camera_item);
  DOCKRUN_FIELD(v, camera_virtual);
  return parents;
}
