#pragma once
#include <string>

namespace engine {
class Engine;
}

/// What a player sees, as JSON for the browser page and its tests: the frame, the screen in pixels,
/// the record's level, coins and logins, the panels shown and each of their buttons a press would
/// reach with its screen rectangle ([x0, y0, x1, y1] in pixels from the bottom left, y up), and the
/// driving wheel's centre and the radius of the ring a thumb holds it on, when a press reaches it.
std::string PageState(engine::Engine& engine);
