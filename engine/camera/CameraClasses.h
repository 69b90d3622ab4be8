#pragma once

namespace engine {
/// Registers the camera rig's components with the class registry (idempotent).
void RegisterCameraClasses();
}  // namespace engine
