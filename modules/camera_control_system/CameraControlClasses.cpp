/*
 * Registers the engine's camera classes first, then the gameplay camera component and its module,
 * each under its own class name.
 */
#include "modules/camera_control_system/CameraControlClasses.h"

#include "engine/camera/CameraClasses.h"
#include "engine/core/ClassRegistry.h"
#include "modules/camera_control_system/CameraControlSystem.h"

void RegisterCameraControlClasses() {
  engine::RegisterCameraClasses();
  engine::ClassRegistry::Register<CameraControlSystem>("CameraControlSystem");
  engine::ClassRegistry::Register<CameraControlSystemModule>("CameraControlSystemModule");
}
