#pragma once
/// Registers the unlock, bonus, settings, teaching and effect panels and the rating request.
void RegisterGameUIPanelClasses();
