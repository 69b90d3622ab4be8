#pragma once

namespace engine {
class Engine;
}  // namespace engine

/// A scene to look at the UI: the render test scene behind a canvas with a translucent top bar and
/// a coin counter counting up, a panel at 85 % alpha with a title, a green PLAY button and a
/// progress bar filled to 60 %, a steering wheel turned 30° at the bottom, and a red badge on a
/// higher canvas over the button's corner. Its tweens run on the current tween manager.
void BuildUiTestScene(engine::Engine& engine);
