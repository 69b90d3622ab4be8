#pragma once

/// Registers the level system's classes.
void RegisterLevelSystemClasses();
