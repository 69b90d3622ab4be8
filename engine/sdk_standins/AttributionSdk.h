#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Clock.h"
#include "engine/sdk_standins/SdkHost.h"

namespace engine {

/// Where attribution events count: the test environment or the live one.
enum class AttributionEnvironment { Sandbox, Production };
/// How much the attribution SDK writes to the log; Suppress writes nothing (if the config allows it).
enum class AttributionLogLevel { Verbose, Info, Warn, Error, Suppress };

/// How the attribution SDK starts.
struct AttributionConfig {
  AttributionConfig(std::string app_token, AttributionEnvironment environment, bool allow_suppress_log_level);
  /// Sets the log level; Suppress falls back to Error unless the config allows suppressing.
  void SetLogLevel(AttributionLogLevel level);
  std::string app_token;
  AttributionEnvironment environment;
  bool allow_suppress_log_level;
  AttributionLogLevel log_level = AttributionLogLevel::Info;
};

/// One event to track: the service's token for it and its callback parameters in the order added.
struct AttributionEvent {
  explicit AttributionEvent(std::string event_token);
  /// Adds a callback parameter (sent back to the game's servers with the event).
  void AddCallbackParameter(const std::string& key, const std::string& value);
  std::string event_token;
  std::vector<std::pair<std::string, std::string>> callback_parameters;
};

/// An event as the stand-in recorded it.
struct TrackedAttributionEvent {
  AttributionEvent event;
  bool started = false;  ///< whether the SDK had been started when it was tracked
  double realtime = 0;   ///< unscaled seconds since start
  int64_t frame = 0;
};

/// Local stand-in for an attribution analytics SDK: records its start and every tracked event, and
/// appends each event as one JSON line to "analytics/attribution_events.jsonl" in the persistent
/// folder at the end of the frame (and when the engine ends), so a play can be inspected afterwards.
/// The app token is never written to the file nor logged in the clear. One per running engine.
class AttributionSdk {
 public:
  static constexpr const char* kName = "attribution SDK";

  /// Pumped in the EndOfFrame phase at HookOrder::kAttribution, on clock's real seconds.
  AttributionSdk(FrameHooks& hooks, const Clock& clock, const AppPaths& paths);
  ~AttributionSdk();
  AttributionSdk(const AttributionSdk&) = delete;
  AttributionSdk& operator=(const AttributionSdk&) = delete;
  /// The current engine's SDK; throws std::logic_error without an engine.
  static AttributionSdk& Current() { return CurrentSdk<AttributionSdk>(); }
  /// The current engine's SDK, or null without an engine.
  static AttributionSdk* Find() { return ServiceTable::FindCurrent<AttributionSdk>(); }

  /// Starts the SDK with the config; a second start is ignored, as the real service ignores it.
  void Start(const AttributionConfig& config);
  /// True after Start.
  bool started() const { return started_; }
  /// The config of the start; meaningful only when started().
  const AttributionConfig& config() const { return config_; }
  /// Tracks an event (recorded and written even before the start, marked as such).
  void TrackEvent(const AttributionEvent& event);
  /// The tracked events, in order (the latest ones in a long session: see AppendCallRecord).
  const std::vector<TrackedAttributionEvent>& tracked() const { return tracked_; }
  /// The file the events are appended to.
  const std::string& events_file() const { return events_file_; }
  /// Appends the lines not yet written.
  void Flush();
  /// Called by the frame hook: Flush().
  void Pump() { Flush(); }

 private:
  const Clock& clock_;
  bool started_ = false;
  AttributionConfig config_;
  std::vector<TrackedAttributionEvent> tracked_;
  std::string events_file_;
  std::string unwritten_;
  bool write_failure_logged_ = false;
  HookToken pump_;  // last: the hook goes before the state it pumps
};

}  // namespace engine
