#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

/// Event names; each constant's name is its value.
struct DockrunEventName {
  static constexpr const char* gvra_pub_progress_res = "gvra_pub_progress_res";
  static constexpr const char* gvra_pri_progress_login = "gvra_pri_progress_login";
  static constexpr const char* gvra_pub_progress_levelloading = "gvra_pub_progress_levelloading";
  static constexpr const char* gvra_pub_progress_start = "gvra_pub_progress_start";
  static constexpr const char* gvra_pri_game_operate = "gvra_pri_game_operate";
  static constexpr const char* gvra_pri_game_crash = "gvra_pri_game_crash";
  static constexpr const char* gvra_pub_progress_result = "gvra_pub_progress_result";
  static constexpr const char* gvra_pub_progress_finish = "gvra_pub_progress_finish";
  static constexpr const char* gvra_pri_progress_unlockvehicle = "gvra_pri_progress_unlockvehicle";
  static constexpr const char* gvra_pri_progress_unlockmap = "gvra_pri_progress_unlockmap";
  static constexpr const char* gvra_pri_progress_durability = "gvra_pri_progress_durability";
  static constexpr const char* gvra_pub_ad_inter = "gvra_pub_ad_inter";
  static constexpr const char* gvra_pub_ad_reward = "gvra_pub_ad_reward";
  static constexpr const char* gvra_pri_game_roadpoint = "gvra_pri_game_roadpoint";
  static constexpr const char* gvra_pub_review = "gvra_pub_review";
};

/// Default parameter names; each constant's name is its value.
struct DockrunReportParameterName {
  static constexpr const char* version = "version";
  static constexpr const char* device_id = "device_id";
  static constexpr const char* device_name = "device_name";
  static constexpr const char* total_gamelength = "total_gamelength";
  static constexpr const char* total_logintimes = "total_logintimes";
  static constexpr const char* games = "games";
  static constexpr const char* level = "level";
  static constexpr const char* level_status = "level_status";
  static constexpr const char* coin_total = "coin_total";
  static constexpr const char* login_length = "login_length";
  static constexpr const char* login_games = "login_games";
  static constexpr const char* coin_current = "coin_current";
};

/// An event's parameters: text values in insertion order.
using EventValue = std::vector<std::pair<std::string, std::string>>;

/// Turns game moments into analytics events: a default parameter set describing the player and the
/// device plus each event's own parameters from the save record, handed to the analytics facade and
/// written to the log. Numbers are C-locale text: integers in plain decimal, decimals with 2 or 3 places.
class DockrunReportSystem : public engine::Component {
 public:
  static DockrunReportSystem* Instance;

  void ProgressRes();
  void ProgressLogin();
  void ProgressLevelLoading();
  void ProgressStart();
  void GameOperate();
  void GameCrash();
  void ProgressResult();
  void ProgressFinish();
  void ProgressUnLockvehicle();
  void ProgressUnLockMap();
  void ProgressDurability();
  void AD_Inter(const std::string& inter_type);
  void AD_Reward();
  void GvraPriGameRoadpoint();
  void GvraPubReview();

  /// A fresh default parameter set.
  EventValue CreateDefaultEventValue() const;
  /// Hands the event to the analytics facade, then logs it.
  void SendEvent(const std::string& name, const EventValue& value);
  /// Logs name + ":\n" then " key:value\n" per parameter.
  void LogEventReport(const std::string& eventName, const EventValue& eventValue);

 protected:
  void Awake() override;
  void OnDestroy() override;
};
