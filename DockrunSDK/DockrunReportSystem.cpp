/*
 * Builds analytics events from the save system's counters and sends them out. Each event method
 * starts from the default parameter set, appends its own values, and passes the list to SendEvent,
 * which gives it to the analytics facade and then to the log. Most event values are read from
 * DockrunSaveSystem at the moment of the call, so the game must store them there before it asks
 * for the event. The save system must therefore be alive whenever an event is built.
 */
#include "DockrunSDK/DockrunReportSystem.h"

#include "DockrunSDK/DockrunSaveSystem.h"
#include "ads_behavior/BehaviorSystem.h"
#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Clock.h"
#include "modules/level_system/LevelSystemNames.h"
#include "runtime/WireCalls.h"

DockrunReportSystem* DockrunReportSystem::Instance = nullptr;

namespace {
// Analytics values are C-locale text whatever the device's locale: a decimal comma would make
// the same figure read differently per device.
std::string F2(float v) { return engine::FormatFixed(v, 2); }
// Three places for road positions and offsets, where two would lose detail: 1.5 becomes "1.500".
std::string F3(float v) { return engine::FormatFixed(v, 3); }
std::string I(int32_t v) { return std::to_string(v); }
// Precondition: DockrunSaveSystem has run Awake and is not yet destroyed, since its instance
// pointer is dereferenced directly.
DockrunSaveSystem& Save() { return *DockrunSaveSystem::instance; }
// The analytics facade hands the event to every analytics service ("" names them all).
void ReportBehavior(const std::string& name, const EventValue& value) {
  if (!BehaviorSystem::instance) return;  // no analytics in this build of the scene: the game goes on
  BehaviorParam param;
  param.reserve(value.size());
  // Numbers were turned into text earlier, so every parameter reaches the facade as a string.
  for (const auto& [key, text] : value) param.emplace_back(key, Variant(text));
  BehaviorSystem::instance->BehaviorReport(name, param, "");
}
float Now() { return engine::Time::realtime_since_startup(); }
}  // namespace

void DockrunReportSystem::Awake() { Instance = this; }
void DockrunReportSystem::OnDestroy() {
  // Clears the pointer only if it is still this object, so a newer instance that has taken over
  // stays registered.
  if (Instance == this) Instance = nullptr;
}

// Mixes two sources. Values from s are the live fields, while those from record change only when
// the save system loads or saves: after SetLevelID(5) without SaveData, "level" still reports the
// earlier level. Callers append to the list and nothing merges equal keys, so an event's own key
// must differ from the ones here.
EventValue DockrunReportSystem::CreateDefaultEventValue() const {
  // Without device information the three device parameters stay in the event as empty text, so the
  // parameter set keeps its shape.
  const engine::DeviceInfo* device = engine::DeviceInfo::Current();
  const DockrunSaveSystem& s = Save();
  const DockrunSaveSystem::DockrunGameData& record = *DockrunSaveSystem::dockrun_game_data;
  return {
      {DockrunReportParameterName::version, device ? device->app_version : ""},
      {DockrunReportParameterName::device_id, device ? device->device_id : ""},
      {DockrunReportParameterName::device_name, device ? device->device_model : ""},
      {DockrunReportParameterName::total_gamelength, F2(s.total_gamelength)},
      {DockrunReportParameterName::total_logintimes, I(record.total_logintimes)},
      {DockrunReportParameterName::games, I(record.games)},
      {DockrunReportParameterName::level, I(record.level_id)},
      {DockrunReportParameterName::level_status, s.level_status},
      {"game_num", I(s.game_num)},
      {DockrunReportParameterName::coin_total, I(record.coin_total)},
      {DockrunReportParameterName::login_length, F2(s.login_length)},
      {DockrunReportParameterName::login_games, I(s.login_games)},
      {DockrunReportParameterName::coin_current, I(record.gold)},
  };
}

// The log line is written even when no analytics system exists, so events can still be followed
// there.
void DockrunReportSystem::SendEvent(const std::string& name, const EventValue& value) {
  ReportBehavior(name, value);
  LogEventReport(name, value);
}

void DockrunReportSystem::LogEventReport(const std::string& eventName, const EventValue& eventValue) {
  std::string text = eventName + ":\n";
  for (const auto& [key, value] : eventValue) text += " " + key + ":" + value + "\n";
  engine::Log::Info(text);
}

void DockrunReportSystem::ProgressRes() {
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("status", "ok");
  SendEvent(DockrunEventName::gvra_pub_progress_res, v);
}

void DockrunReportSystem::ProgressLogin() {
  // Starts the clock that ProgressLevelLoading reads, so this event has to come first.
  Save().progress_levelloading_load_time_start = Now();
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("status", "ok");
  // Here loadtime counts from application start; in ProgressLevelLoading it counts from the login
  // event. With login at 3.2 s and the level loaded at 5.7 s, the two events report "3.20" and
  // "2.50".
  v.emplace_back("loadtime", F2(Now()));
  SendEvent(DockrunEventName::gvra_pri_progress_login, v);
}

void DockrunReportSystem::ProgressLevelLoading() {
  DockrunSaveSystem& s = Save();
  s.progress_levelloading_load_time_end = Now();
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("loadtime", F2(s.progress_levelloading_load_time_end - s.progress_levelloading_load_time_start));
  SendEvent(DockrunEventName::gvra_pub_progress_levelloading, v);
}

void DockrunReportSystem::ProgressStart() { SendEvent(DockrunEventName::gvra_pub_progress_start, CreateDefaultEventValue()); }

// Reports the latest operation stored by DockrunSaveSystem::GameOperate, which must run before
// this; operate_times is the count since LevelReportReset.
void DockrunReportSystem::GameOperate() {
  const DockrunSaveSystem& s = Save();
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("operate_type", s.operate_type);
  v.emplace_back("operate_times", I(s.operate_times));
  v.emplace_back("operate_length", F2(s.operate_length));
  SendEvent(DockrunEventName::gvra_pri_game_operate, v);
}

// DockrunSaveSystem::GameCrash must have stored the type and raised the count first, or the event
// repeats the previous crash.
void DockrunReportSystem::GameCrash() {
  const DockrunSaveSystem& s = Save();
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("crash_times", I(s.crash_times));
  v.emplace_back("type", s.crash_type);
  SendEvent(DockrunEventName::gvra_pri_game_crash, v);
}

// Must be sent before the next LevelReportReset, which clears the result, the counters and the
// start time used here.
void DockrunReportSystem::ProgressResult() {
  const DockrunSaveSystem& s = Save();
  // The save system's game_length is the moment the level's counters were reset, not a duration;
  // the event's game_length is the time elapsed since then. A reset at 40 s and a result at 100 s
  // with 3600 frames counted give "60.00" for both game_length and level_fps.
  const float level_time = Now() - s.game_length;
  // Asked from the level system at this moment, as the save system does not supply it.
  const int32_t health = Call(LevelSystemNames::get_player_health);
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("result", s.result);
  v.emplace_back("game_length", F2(level_time));
  v.emplace_back("crash_num", I(s.crash_num));
  v.emplace_back("operate_num", I(s.operate_num));
  v.emplace_back("gear_num", I(s.gear_num));
  v.emplace_back("health", I(health));
  // A level that ends in its first instant has no time to divide by.
  v.emplace_back("level_fps", F2(level_time > 0 ? static_cast<float>(s.fps_count) / level_time : 0.0f));
  v.emplace_back("star", I(s.star));
  v.emplace_back("average_roadoffset", F3(s.average_roadoffset));
  SendEvent(DockrunEventName::gvra_pub_progress_result, v);
}

// The button is stored by DockrunSaveSystem::GameFinish and cleared by LevelReportReset, so this
// call belongs between the two.
void DockrunReportSystem::ProgressFinish() {
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("click_button", Save().click_button);
  SendEvent(DockrunEventName::gvra_pub_progress_finish, v);
}

void DockrunReportSystem::ProgressUnLockvehicle() {
  SendEvent(DockrunEventName::gvra_pri_progress_unlockvehicle, CreateDefaultEventValue());
}
void DockrunReportSystem::ProgressUnLockMap() { SendEvent(DockrunEventName::gvra_pri_progress_unlockmap, CreateDefaultEventValue()); }
void DockrunReportSystem::ProgressDurability() {
  SendEvent(DockrunEventName::gvra_pri_progress_durability, CreateDefaultEventValue());
}

// The type comes from the caller, unlike AD_Reward, which reads rwtype from the save system and
// needs it set beforehand.
void DockrunReportSystem::AD_Inter(const std::string& inter_type) {
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("inter_type", inter_type);
  SendEvent(DockrunEventName::gvra_pub_ad_inter, v);
}

void DockrunReportSystem::AD_Reward() {
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("rwtype", Save().rwtype);
  SendEvent(DockrunEventName::gvra_pub_ad_reward, v);
}

// Sends whichever road point the save system holds now, so its four point fields must be updated
// together before the call.
void DockrunReportSystem::GvraPriGameRoadpoint() {
  const DockrunSaveSystem& s = Save();
  EventValue v = CreateDefaultEventValue();
  v.emplace_back("point_times", I(s.point_times));
  v.emplace_back("point_x", F3(s.point_x));
  v.emplace_back("point_y", F3(s.point_y));
  v.emplace_back("point_offset", F3(s.point_offset));
  SendEvent(DockrunEventName::gvra_pri_game_roadpoint, v);
}

void DockrunReportSystem::GvraPubReview() {
  const DockrunSaveSystem& s = Save();
  EventValue v = CreateDefaultEventValue();
  // The key is the same as in ProgressFinish, but the value comes from click_button_rate, a
  // separate field that LevelReportReset does not clear.
  v.emplace_back("click_button", s.click_button_rate);
  v.emplace_back("rate_star", I(s.rate_star));
  SendEvent(DockrunEventName::gvra_pub_review, v);
}
