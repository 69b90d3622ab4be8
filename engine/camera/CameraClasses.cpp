/*
 * Puts the camera components into the class registry, each under its own class name.
 */
#include "engine/camera/CameraClasses.h"

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ClassRegistry.h"

namespace engine {

// A new camera component needs its own line here to be registered with the rest.
void RegisterCameraClasses() {
  ClassRegistry::Register<VirtualCamera>("VirtualCamera");
  ClassRegistry::Register<CameraFollow>("CameraFollow");
  ClassRegistry::Register<CameraAim>("CameraAim");
  ClassRegistry::Register<CameraBrain>("CameraBrain");
  ClassRegistry::Register<ImpulseSource>("ImpulseSource");
  ClassRegistry::Register<ImpulseListener>("ImpulseListener");
}

}  // namespace engine
