#pragma once

namespace engine {

/// Registers the tween-side components (FlyEffect) with the class registry.
void RegisterTweenClasses();

}  // namespace engine
