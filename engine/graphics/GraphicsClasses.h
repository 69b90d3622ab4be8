#pragma once

namespace engine {
/// Registers the graphics components with the class registry (idempotent).
void RegisterGraphicsClasses();
}  // namespace engine
