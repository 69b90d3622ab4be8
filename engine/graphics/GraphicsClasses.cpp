/*
 * Ties graphics component classes to the names the class registry knows them by; for Light,
 * LineRenderer and MeshRenderer the string equals what TypeName() returns, so keep the two in step
 * when renaming a class.
 */
#include "engine/graphics/GraphicsClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/graphics/Atmosphere.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"

namespace engine {
void RegisterGraphicsClasses() {
  ClassRegistry::Register<Camera>("Camera");
  ClassRegistry::Register<Light>("Light");
  ClassRegistry::Register<Atmosphere>("Atmosphere");
  ClassRegistry::Register<MeshRenderer>("MeshRenderer");
  ClassRegistry::Register<LineRenderer>("LineRenderer");
  ClassRegistry::Register<TrailRenderer>("TrailRenderer");
  ClassRegistry::Register<ParticleSystem>("ParticleSystem");
}
}  // namespace engine
