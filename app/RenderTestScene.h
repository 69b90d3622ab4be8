#pragma once

namespace engine {
class World;
}

/// A small scene to look at the renderer: a grey ground, a red box at the origin, a blue box at +X,
/// a green one at +Z, a yellow one at -X, a sun with shadows and a camera driven by a virtual camera
/// behind and above the red box, looking along +Z at it. extra_parts adds a field of coloured
/// parts of every primitive around it (for measuring a level-sized frame).
void BuildRenderTestScene(engine::World& world, int extra_parts = 0);
