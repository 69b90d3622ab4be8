#pragma once
#include <functional>

/// Starts the level timer's countdown for the level in play (the first control of a level does).
/// Until the level timer is part of the build this goes to level_countdown_starter; once it is, the
/// body becomes the timer's own call (`TimeSystem::instance->SetStartCountDown(true)`).
void StartLevelCountdown();

/// Where StartLevelCountdown goes while the level timer is not built in; empty does nothing.
extern std::function<void()> level_countdown_starter;
