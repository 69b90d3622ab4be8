#pragma once

namespace engine {
class World;
}

/// Until the game boots from its data, the executable runs this small scene: markers that wander
/// the lot on routines and seeded random numbers, so a run exercises the whole frame loop.
void BuildWarmupScene(engine::World& world, int marker_count = 8);
