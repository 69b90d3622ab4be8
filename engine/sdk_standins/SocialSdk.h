#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Clock.h"
#include "engine/sdk_standins/SdkHost.h"

namespace engine {

/// An app event as the social stand-in recorded it.
struct SocialAppEvent {
  std::string name;
  std::optional<float> value_to_sum;
  std::vector<std::pair<std::string, std::string>> parameters;
  double realtime = 0;  ///< unscaled seconds since start
  int64_t frame = 0;
};

/// Local stand-in for a social network SDK's app-event analytics. Init finishes on the frame loop
/// (init_latency real seconds later, at the earliest the next frame), as the real one does; events
/// logged before that are refused with a warning. Logged events are recorded and appended as one JSON
/// line each to "analytics/social_events.jsonl" in the persistent folder at the end of the frame.
/// One per running engine.
class SocialSdk {
 public:
  static constexpr const char* kName = "social SDK";

  /// Pumped in the EndOfFrame phase at HookOrder::kSocial, on clock's real seconds.
  SocialSdk(FrameHooks& hooks, const Clock& clock, const AppPaths& paths);
  ~SocialSdk();
  SocialSdk(const SocialSdk&) = delete;
  SocialSdk& operator=(const SocialSdk&) = delete;
  /// The current engine's SDK; throws std::logic_error without an engine.
  static SocialSdk& Current() { return CurrentSdk<SocialSdk>(); }
  /// The current engine's SDK, or null without an engine.
  static SocialSdk* Find() { return ServiceTable::FindCurrent<SocialSdk>(); }

  /// Starts initialisation without callbacks; a second call does nothing.
  void Init();
  /// True once initialisation has finished.
  bool IsInitialized() const { return initialized_; }
  /// Logs an app event with an optional value to sum and its parameters; refused before initialisation.
  void LogAppEvent(const std::string& name, std::optional<float> value_to_sum,
                   const std::vector<std::pair<std::string, std::string>>& parameters);
  /// The logged events, in order (the latest ones in a long session: see AppendCallRecord).
  const std::vector<SocialAppEvent>& logged() const { return logged_; }
  /// How many events were refused before initialisation.
  int refused() const { return refused_; }
  /// The file the events are appended to.
  const std::string& events_file() const { return events_file_; }
  /// Real seconds from Init to initialised.
  double init_latency = 0;
  /// Appends the lines not yet written.
  void Flush();
  /// Called by the frame hook: finishes a due initialisation, then Flush().
  void Pump();

 private:
  const Clock& clock_;
  bool initializing_ = false, initialized_ = false;
  double init_due_ = 0;
  int64_t init_frame_ = 0;
  std::vector<SocialAppEvent> logged_;
  int refused_ = 0;
  std::string events_file_;
  std::string unwritten_;
  bool write_failure_logged_ = false;
  HookToken pump_;  // last: the hook goes before the state it pumps
};

}  // namespace engine
