#pragma once
#include <functional>

/// Starts the level timer's countdown for the level in play (the first control of a level does):
/// `TimeSystem::instance->SetStartCountDown(true)` when there is a level timer, then
/// level_countdown_starter.
void StartLevelCountdown();

/// Also told when the countdown starts (tests count the starts); empty does nothing.
extern std::function<void()> level_countdown_starter;
