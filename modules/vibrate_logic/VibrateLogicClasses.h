#pragma once

/// Registers the vibration module's classes by name (VibrateLogic, VibrateEditorUI).
void RegisterVibrateLogicClasses();
