#pragma once

/// Registers the game UI module, its shell and the home, in-game, victory, defeat and durability panels.
void RegisterGameUIClasses();
