#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Clock.h"
#include "engine/sdk_standins/SdkHost.h"

namespace engine {

/// The kinds of full-screen ad the mediation SDK serves.
enum class AdKind { Interstitial, Rewarded, AppOpen };
/// "interstitial", "rewarded" or "app_open".
const char* AdKindName(AdKind kind);

/// What one ad will do, from its load to its close. Tests queue these; the game runs on the defaults.
struct AdScript {
  double latency = 0.25;       ///< real seconds from the load request to its result
  bool fill = true;            ///< false: the load fails with no fill
  bool display_fails = false;  ///< showing it fails instead of showing
  bool clicked = false;        ///< the player clicks it while it shows
  bool closes_early = false;   ///< rewarded: closed before the reward is earned
  double watch_seconds = 0;    ///< real seconds on screen (without an overlay); with one, seconds to earn a reward
  double revenue = 0.01;       ///< revenue reported once it shows, in dollars
};

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
};

/// Error codes the stand-in reports.
struct AdErrorCode {
  static constexpr int no_fill = 204;
  static constexpr int not_initialized = -5601;
  static constexpr int invalid_ad_unit = -5603;
  static constexpr int not_ready = -24;
  static constexpr int already_showing = -23;
  static constexpr int display_failed = -4205;
};

/// Handlers for one kind's events; any may be empty. They run on the frame loop, never inside Load or Show.
struct AdListener {
  std::function<void(const std::string& ad_unit)> on_loaded;
  std::function<void(const std::string& ad_unit, const AdError& error)> on_load_failed;
  std::function<void(const std::string& ad_unit)> on_displayed;
  std::function<void(const std::string& ad_unit, const AdError& error)> on_display_failed;
  std::function<void(const std::string& ad_unit)> on_clicked;
  std::function<void(const std::string& ad_unit)> on_hidden;
  /// Rewarded ads only: the player earned the reward.
  std::function<void(const std::string& ad_unit)> on_reward_received;
  std::function<void(const std::string& ad_unit, double revenue)> on_revenue_paid;
};

/// One request made of the SDK, as recorded.
struct AdRequest {
  enum class Op { Initialize, Load, Show, Debugger };
  Op op = Op::Load;
  AdKind kind = AdKind::Interstitial;
  std::string ad_unit;
  double realtime = 0;  ///< unscaled seconds since start
  double time = 0;      ///< scaled game seconds since start
  int64_t frame = 0;
};

/// Where a shown ad is drawn. The windowed game implements it as a full-screen overlay with a close
/// button; without one, a shown ad closes by itself after its script's watch_seconds.
class AdOverlay {
 public:
  virtual ~AdOverlay() = default;
  /// An ad came on screen: cover the screen until the player closes it, then call
  /// AdMediationSdk::CloseShownAd(). reward_after_seconds is 0 for ads that pay nothing.
  virtual void OpenAd(AdKind kind, const std::string& ad_unit, double reward_after_seconds) = 0;
  /// The shown ad has left the screen: take the overlay down.
  virtual void CloseAd() = 0;
  /// The mediation debugger was asked for; report lists each ad unit and its state, one per line.
  virtual void OpenDebugger(const std::string& report) { (void)report; }
};

/// Local stand-in for an ad-mediation SDK: initialisation, loads, readiness and shows of
/// interstitial, rewarded and app-open ads by ad unit, with the outcomes scripted per load, and the
/// events delivered on the frame loop (after routines), in request order. One per running engine.
/// Times are real (unscaled) seconds: an ad network goes on while the game is paused.
class AdMediationSdk {
 public:
  static constexpr const char* kName = "ad-mediation SDK";

  /// Pumped in the AfterRoutines phase at HookOrder::kAdMediation, on clock's real seconds.
  AdMediationSdk(FrameHooks& hooks, const Clock& clock);
  /// The current engine's SDK; throws std::logic_error without an engine.
  static AdMediationSdk& Current() { return CurrentSdk<AdMediationSdk>(); }
  /// The current engine's SDK, or null without an engine.
  static AdMediationSdk* Find() { return ServiceTable::FindCurrent<AdMediationSdk>(); }

  /// Sets the SDK key used by InitializeSdk (kept, never logged in the clear).
  void SetSdkKey(const std::string& key);
  /// Starts initialisation; the initialised handlers run init_latency real seconds later. A second call does nothing.
  void InitializeSdk();
  /// True once initialisation has finished.
  bool IsInitialized() const { return initialized_; }
  /// Adds a handler for the end of initialisation; returns an id for Unsubscribe.
  int SubscribeInitialized(std::function<void()> handler);
  /// Adds handlers for one kind's events; returns an id for Unsubscribe.
  int Subscribe(AdKind kind, AdListener listener);
  /// Removes the handlers registered under id (unknown ids are ignored).
  void Unsubscribe(int id);

  /// Requests an ad for the unit; ignored while that unit is loading or holds a loaded ad.
  void Load(AdKind kind, const std::string& ad_unit);
  /// True when the unit holds a loaded ad that has not been shown.
  bool IsReady(AdKind kind, const std::string& ad_unit) const;
  /// Shows the unit's loaded ad; when none is ready or another ad shows, a display failure follows.
  void Show(AdKind kind, const std::string& ad_unit);
  /// Opens the mediation debugger view (on the overlay, else as log lines).
  void ShowMediationDebugger();
  /// One line per ad unit and its state, for the debugger view.
  std::string DebuggerReport() const;

  /// Sets where shown ads are drawn; null for none. The overlay must outlive its use here.
  void SetOverlay(AdOverlay* overlay) { overlay_ = overlay; }
  /// True while an ad is on screen.
  bool showing() const { return shown_.has_value(); }
  /// The player closed the ad on screen (from the overlay's close button); its events follow on the frame loop.
  void CloseShownAd();

  /// Queues the outcome of the next load of that kind (queued outcomes are used in order).
  void Script(AdKind kind, const AdScript& script);
  /// Sets the outcome of loads of that kind when no queued outcome is left.
  void SetDefaultScript(AdKind kind, const AdScript& script);
  /// Real seconds from InitializeSdk to the initialised handlers.
  double init_latency = 0.1;

  /// The requests, in order (the latest ones in a long session: see AppendCallRecord).
  const std::vector<AdRequest>& requests() const { return requests_; }
  /// The key given with SetSdkKey (for tests; never log it).
  const std::string& sdk_key() const { return sdk_key_; }
  /// Delivers the events that are due (the frame hook calls it); a handler's error is logged and the rest still run.
  void Pump();

 private:
  struct Pending {
    double due;
    uint64_t sequence;
    std::string what;
    std::function<void()> fire;
  };
  struct Slot {
    bool loading = false;
    std::optional<AdScript> ready;
  };
  struct Shown {
    AdKind kind;
    std::string ad_unit;
    AdScript script;
    double opened_at;
    uint64_t serial;
    bool closing = false;
  };
  struct Subscription {
    int id;
    AdKind kind;
    AdListener listener;
  };
  double Now() const;
  void Record(AdRequest::Op op, AdKind kind, const std::string& ad_unit);
  void Post(double delay, std::string what, std::function<void()> fire);
  template <class F>
  void Each(AdKind kind, F&& call);
  void FailDisplay(AdKind kind, const std::string& ad_unit, AdError error);
  void Finish(bool rewarded);
  AdScript NextScript(AdKind kind);

  const Clock& clock_;
  std::string sdk_key_;
  bool initializing_ = false, initialized_ = false;
  std::vector<std::pair<int, std::function<void()>>> init_handlers_;
  std::vector<Subscription> listeners_;
  int next_id_ = 1;
  std::map<std::string, Slot> slots_[3];
  std::deque<AdScript> scripts_[3];
  AdScript defaults_[3];
  std::optional<Shown> shown_;
  uint64_t show_serial_ = 0;
  AdOverlay* overlay_ = nullptr;
  std::vector<Pending> pending_;
  uint64_t next_sequence_ = 0;
  std::vector<AdRequest> requests_;
  HookToken pump_;  // last: the hook goes before the state it pumps
};

}  // namespace engine
