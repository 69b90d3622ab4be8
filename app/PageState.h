#pragma once
#include <string>

namespace engine {
class Engine;
}

/// What a player sees, as JSON for the browser page and its tests: the frame, the screen in pixels,
/// the record's level, coins and logins, the panels shown and each of their buttons a press would
/// reach with its screen rectangle ([x0, y0, x1, y1] in pixels from the bottom left, y up).
std::string PageState(engine::Engine& engine);
