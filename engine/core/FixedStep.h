#pragma once

namespace engine {

/// Seconds of one fixed step: the fixed clock advances by it and physics runs one Bullet step of it.
inline constexpr double kFixedDeltaTime = 0.02;

}  // namespace engine
