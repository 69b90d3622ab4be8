#pragma once
/// Registers the unlock, bonus, settings, teaching and effect panels, the rating request and the
/// multi-tap gesture.
void RegisterGameUIPanelClasses();
