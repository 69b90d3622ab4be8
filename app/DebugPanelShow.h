#pragma once
#include <string>

#include "engine/core/FrameHooks.h"

namespace engine {
class Engine;
}

/// For looking at a game panel over a real level in a run or a screenshot (--show-panel NAME): once
/// the level is ready to drive (the driving controls are up), shows the panel as the game's flow
/// would (the victory, defeat and bonus printers run, the settings panel pauses, "unlock_panel"
/// opens the showroom, "effect_panel" the rating request on it). Only in builds with debug tools.
engine::HookToken ShowPanelWhenLevelReady(engine::Engine& engine, const std::string& panel);
