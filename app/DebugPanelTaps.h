#pragma once
#include "engine/core/FrameHooks.h"

namespace engine {
class Engine;
}

/// For looking at the debug panel in a run or a screenshot (--debug-taps): once the debug module's
/// tap area exists, taps it in a quick burst through the pointer queue, as a finger would, until the
/// panel opens. Only in builds with debug tools.
engine::HookToken TapDebugAreaWhenLoaded(engine::Engine& engine);
