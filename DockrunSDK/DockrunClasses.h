#pragma once

/// Registers the game's singleton components by name.
void RegisterDockrunClasses();
