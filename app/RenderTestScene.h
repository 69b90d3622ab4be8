#pragma once
#include <string>

namespace engine {
class World;
}

/// The scene file of the renderer's test scene.
inline constexpr const char* kRenderTestScene = "scenes/render_test.json";

/// Builds the renderer's test scene (a scene file under data_dir): a grey ground, a red box at the
/// origin, a blue box at +X, a green one at +Z, a yellow one at -X, a sun with shadows and a camera
/// on a virtual camera behind and above the red box, looking along +Z at it. extra_parts adds a
/// field of coloured parts of every primitive (for measuring a level-sized frame). Uses the current
/// asset store when there is one.
void BuildRenderTestScene(engine::World& world, const std::string& data_dir, int extra_parts = 0);
