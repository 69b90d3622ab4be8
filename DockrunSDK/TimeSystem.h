#pragma once
#include <string>

#include "engine/core/Component.h"

/// The level's countdown: set when a level is built, started by the first touch, shown once a
/// frame, paused when the level ends; when it runs out the level is lost by time. −1 is no limit.
class TimeSystem : public engine::Component {
 public:
  static TimeSystem* instance;

  /// Seconds left, −1 for no limit.
  float GetTimer() const { return current_timer; }
  /// Sets the seconds left (−1 for no limit) and shows them.
  void SetTimer(float timer);
  /// Pauses or resumes the countdown.
  void ParseTimer(bool is_parse) { is_Parse = is_parse; }
  /// Starts (or stops) the countdown of this level.
  void SetStartCountDown(bool is_start) { is_start_countdown = is_start; }
  /// Sends "game_ui_update_time_text" with "∞" for no limit, else the whole seconds and "s", and
  /// "game_ui_update_time_left" with the seconds left.
  void SyncToUI();
  /// The defeat by time: the clock stops at 0 and "game_defeat" is sent.
  void CountDownEnd();
  /// The text SyncToUI shows for a time: "∞" for exactly −1, else seconds truncated toward zero + "s".
  static std::string TimerText(float timer);
  /// The clock's warning, seconds left: below it each whole second passed ticks ("PlayEffect"
  /// "TickSound") and the timer text turns red.
  static constexpr float kWarningSeconds = 10;

  bool is_paused() const { return is_Parse; }
  bool is_counting_down() const { return is_start_countdown; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool is_start_countdown = false;
  float current_timer = 0;
  bool is_Parse = false;
};
