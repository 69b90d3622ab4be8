/*
 * Records tracked events in memory and as JSON lines, which are buffered and appended to a file at
 * the end of the frame. TrackEvent fills both the record list and the text buffer; the frame hook
 * and the destructor empty the buffer through Flush. Start only stores the config and sets a flag,
 * so events tracked earlier are kept with "started" false.
 */
#include "engine/sdk_standins/AttributionSdk.h"

#include "engine/core/CallRecord.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

AttributionConfig::AttributionConfig(std::string app_token, AttributionEnvironment environment,
                                     bool allow_suppress_log_level)
    : app_token(std::move(app_token)), environment(environment), allow_suppress_log_level(allow_suppress_log_level) {}

void AttributionConfig::SetLogLevel(AttributionLogLevel level) {
  // Without permission, Suppress is stored as Error, so Start still logs its line.
  log_level = level == AttributionLogLevel::Suppress && !allow_suppress_log_level ? AttributionLogLevel::Error : level;
}

AttributionEvent::AttributionEvent(std::string event_token) : event_token(std::move(event_token)) {}

void AttributionEvent::AddCallbackParameter(const std::string& key, const std::string& value) {
  callback_parameters.emplace_back(key, value);
}

AttributionSdk::AttributionSdk(FrameHooks& hooks, const Clock& clock, const AppPaths& paths)
    : clock_(clock),
      config_("", AttributionEnvironment::Sandbox, false),
      events_file_(Files::Join(paths.persistent_data, "analytics/attribution_events.jsonl")),
      pump_(hooks.Add(FramePhase::EndOfFrame, HookOrder::kAttribution, [this] { Pump(); })) {}

// Writes events tracked since the last end-of-frame pump, which would otherwise be lost with the
// buffer.
AttributionSdk::~AttributionSdk() { Flush(); }

void AttributionSdk::Start(const AttributionConfig& config) {
  if (started_) return;
  started_ = true;
  config_ = config;
  if (config_.log_level != AttributionLogLevel::Suppress)
    Log::Info(std::string(kName) + ": started for app " + MaskSecret(config_.app_token) + " in the " +
              (config_.environment == AttributionEnvironment::Production ? "production" : "sandbox") + " environment");
}

void AttributionSdk::TrackEvent(const AttributionEvent& event) {
  AppendCallRecord(tracked_, TrackedAttributionEvent{event, started_, clock_.unscaled_time(), clock_.frame_count()});
  nlohmann::ordered_json line;
  line["frame"] = clock_.frame_count();
  line["realtime"] = clock_.unscaled_time();
  line["event_token"] = event.event_token;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  // A repeated key keeps its last value: a=1 then a=2 writes {"a":"2"}, while the in-memory event
  // holds both pairs.
  for (const auto& [key, value] : event.callback_parameters) parameters[key] = value;
  line["callback_parameters"] = std::move(parameters);
  line["started"] = started_;
  // Invalid UTF-8 in a parameter is replaced, not a reason to lose the event.
  unwritten_ += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  if (started_ && config_.log_level <= AttributionLogLevel::Info)
    Log::Info(std::string(kName) + ": tracked event " + event.event_token);
}

void AttributionSdk::Flush() {
  AppendLines(events_file_, unwritten_, write_failure_logged_);
  // Cleared even after a failed append, so those lines are dropped rather than retried and the
  // buffer cannot grow while writing fails.
  unwritten_.clear();
}

}  // namespace engine
