/*
 * Counts the level's remaining seconds down once a frame, sends each new value to the UI and turns
 * reaching zero into a defeat. Time passes only while the countdown is started, not paused and not
 * at the −1 that stands for no limit.
 */
#include "DockrunSDK/TimeSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Clock.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "runtime/WireCalls.h"

TimeSystem* TimeSystem::instance = nullptr;

void TimeSystem::Awake() { instance = this; }
void TimeSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void TimeSystem::SetTimer(float timer) {
  current_timer = timer;
  SyncToUI();
}

std::string TimeSystem::TimerText(float timer) {
  if (timer == -1.0f) return "∞";
  return std::to_string(static_cast<int64_t>(timer)) + "s";
}

void TimeSystem::SyncToUI() {
  Send(GameUINames::game_ui_update_time_text, TimerText(current_timer));
  Send(GameUINames::game_ui_update_time_left, current_timer);
}

void TimeSystem::Update() {
  if (is_Parse || !is_start_countdown) return;
  if (current_timer == -1.0f) return;
  // Kept to detect a whole second passing: 9.02 to 8.99 floors from 9 to 8 and ticks, while 8.99
  // to 8.95 stays at 8 and is silent.
  const float before = current_timer;
  current_timer -= engine::Time::delta_time();
  if (current_timer <= 0) {
    CountDownEnd();
  } else if (current_timer < kWarningSeconds && std::floor(current_timer) < std::floor(before)) {
    Send(AudioLogicNames::PlayEffect, Content({AudioLogicNames::TickSound}));  // each second of the last ten
  }
  SyncToUI();
}

void TimeSystem::CountDownEnd() {
  // The last step can overshoot below zero; Update syncs after this returns, so the UI gets 0.
  current_timer = 0;
  is_start_countdown = false;
  engine::Log::Info("执行失败逻辑");
  Call(LevelSystemNames::set_defeat_type, true);
  Send(LevelSystemNames::game_defeat);
}
