#pragma once

/// Registers the debug module's classes (DebugSystem only in builds with debug tools).
void RegisterDebugSystemClasses();
