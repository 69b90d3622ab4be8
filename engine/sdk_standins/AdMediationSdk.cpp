/*
 * Simulates an ad network on the engine's clock: calls such as Load and Show record the request,
 * change state and post events, and Pump, hooked into the frame loop, delivers the events once
 * due. Each passes an event to the subscribers of its ad kind. A unit's slot goes from empty to
 * loading to ready, and back to empty when shown; the AdScript drawn at load decides the outcome
 * up to the close. shown_ holds the one ad on screen until Finish clears it. Loads fail until the
 * event posted by InitializeSdk has been delivered.
 */
#include "engine/sdk_standins/AdMediationSdk.h"

#include "engine/core/CallRecord.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
size_t Index(AdKind kind) { return static_cast<size_t>(kind); }
// Readiness at the due time of an event scheduled "now" must not hinge on float rounding.
constexpr double kDueTolerance = 1e-9;
}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::AppOpen:
      return "app_open";
  }
  return "unknown";
}

AdMediationSdk::AdMediationSdk(FrameHooks& hooks, const Clock& clock)
    : clock_(clock), pump_(hooks.Add(FramePhase::AfterRoutines, HookOrder::kAdMediation, [this] { Pump(); })) {}

double AdMediationSdk::Now() const { return clock_.unscaled_time(); }

// Callers record before they check anything, so requests that are then refused or ignored are
// listed too.
void AdMediationSdk::Record(AdRequest::Op op, AdKind kind, const std::string& ad_unit) {
  AppendCallRecord(requests_, AdRequest{op, kind, ad_unit, clock_.unscaled_time(), clock_.frame_time(), clock_.frame_count()});
}

// Nothing fires inside Post: even a delay of 0 waits for a Pump, and a negative delay counts as 0.
// The sequence number keeps events with the same due time in posting order.
void AdMediationSdk::Post(double delay, std::string what, std::function<void()> fire) {
  pending_.push_back({Now() + std::max(0.0, delay), next_sequence_++, std::move(what), std::move(fire)});
}

// Calls the listeners of kind in the order they subscribed. The ids are collected first, so a
// listener added during the event does not get it. A handler's exception is logged and the next
// listener still runs.
template <class F>
void AdMediationSdk::Each(AdKind kind, F&& call) {
  std::vector<int> ids;
  for (const Subscription& s : listeners_)
    if (s.kind == kind) ids.push_back(s.id);
  for (int id : ids) {
    // Looked up again each time: a handler may unsubscribe another (or itself) mid-event.
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Subscription& s) { return s.id == id; });
    if (it == listeners_.end()) continue;
    // A copy, so that a handler which unsubscribes itself does not destroy the function that is
    // running.
    const AdListener listener = it->listener;
    try {
      call(listener);
    } catch (const std::exception& e) {
      Log::Error(std::string(kName) + ": a " + AdKindName(kind) + " event handler raised: " + e.what());
    }
  }
}

void AdMediationSdk::SetSdkKey(const std::string& key) { sdk_key_ = key; }

void AdMediationSdk::InitializeSdk() {
  Record(AdRequest::Op::Initialize, AdKind::Interstitial, "");
  // initializing_ stays set afterwards, so a repeated call is recorded but posts no second event.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  Log::Info(std::string(kName) + ": initialising with key " + MaskSecret(sdk_key_));
  Post(init_latency, "initialized", [this] {
    // Set before the handlers run, so that one of them can call Load at once.
    initialized_ = true;
    std::vector<int> ids;
    for (const auto& [id, handler] : init_handlers_) ids.push_back(id);
    for (int id : ids) {
      auto it = std::find_if(init_handlers_.begin(), init_handlers_.end(), [id](const auto& h) { return h.first == id; });
      if (it == init_handlers_.end() || !it->second) continue;
      const std::function<void()> handler = it->second;
      try {
        handler();
      } catch (const std::exception& e) {
        Log::Error(std::string(kName) + ": an initialised handler raised: " + e.what());
      }
    }
  });
}

// A handler added after the initialised event has been delivered is not called.
int AdMediationSdk::SubscribeInitialized(std::function<void()> handler) {
  const int id = next_id_++;
  init_handlers_.emplace_back(id, std::move(handler));
  return id;
}

int AdMediationSdk::Subscribe(AdKind kind, AdListener listener) {
  const int id = next_id_++;
  listeners_.push_back({id, kind, std::move(listener)});
  return id;
}

// Both lists draw their ids from next_id_, so an id matches in one of them at most; an unknown id
// changes nothing.
void AdMediationSdk::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const Subscription& s) { return s.id == id; });
  std::erase_if(init_handlers_, [id](const auto& h) { return h.first == id; });
}

// A queued script serves one load, first in, first out; with the queue empty, the kind's default
// applies.
AdScript AdMediationSdk::NextScript(AdKind kind) {
  std::deque<AdScript>& queue = scripts_[Index(kind)];
  if (queue.empty()) return defaults_[Index(kind)];
  AdScript next = queue.front();
  queue.pop_front();
  return next;
}

void AdMediationSdk::Script(AdKind kind, const AdScript& script) { scripts_[Index(kind)].push_back(script); }

void AdMediationSdk::SetDefaultScript(AdKind kind, const AdScript& script) { defaults_[Index(kind)] = script; }

void AdMediationSdk::Load(AdKind kind, const std::string& ad_unit) {
  Record(AdRequest::Op::Load, kind, ad_unit);
  auto fail_now = [this, kind, ad_unit](AdError error) {
    Post(0, "load failed", [this, kind, ad_unit, error] {
      Each(kind, [&](const AdListener& l) {
        if (l.on_load_failed) l.on_load_failed(ad_unit, error);
      });
    });
  };
  if (!initialized_) return fail_now({AdErrorCode::not_initialized, "the SDK is not initialised"});
  if (ad_unit.empty()) return fail_now({AdErrorCode::invalid_ad_unit, "no ad unit id"});
  Slot& slot = slots_[Index(kind)][ad_unit];
  // As with a real network: a unit fetches one ad at a time and holds at most one.
  if (slot.loading || slot.ready) return;
  slot.loading = true;
  // Drawn only for a load that really starts, so a refused or ignored one uses up no queued
  // script.
  const AdScript script = NextScript(kind);
  Post(script.latency, "load", [this, kind, ad_unit, script] {
    Slot& s = slots_[Index(kind)][ad_unit];
    s.loading = false;
    if (script.fill) {
      // Holding a script is what makes the slot ready; Show later takes the ad's revenue, watch
      // time and outcome from it.
      s.ready = script;
      Each(kind, [&](const AdListener& l) {
        if (l.on_loaded) l.on_loaded(ad_unit);
      });
    } else {
      const AdError error{AdErrorCode::no_fill, "no fill"};
      Each(kind, [&](const AdListener& l) {
        if (l.on_load_failed) l.on_load_failed(ad_unit, error);
      });
    }
  });
}

bool AdMediationSdk::IsReady(AdKind kind, const std::string& ad_unit) const {
  const auto& slots = slots_[Index(kind)];
  auto it = slots.find(ad_unit);
  return initialized_ && it != slots.end() && it->second.ready.has_value();
}

void AdMediationSdk::FailDisplay(AdKind kind, const std::string& ad_unit, AdError error) {
  Post(0, "display failed", [this, kind, ad_unit, error] {
    Each(kind, [&](const AdListener& l) {
      if (l.on_display_failed) l.on_display_failed(ad_unit, error);
    });
  });
}

void AdMediationSdk::Show(AdKind kind, const std::string& ad_unit) {
  Record(AdRequest::Op::Show, kind, ad_unit);
  // Tested before the slot is touched, so a Show refused here leaves a ready ad for later.
  if (shown_) return FailDisplay(kind, ad_unit, {AdErrorCode::already_showing, "another ad is on screen"});
  if (!IsReady(kind, ad_unit)) return FailDisplay(kind, ad_unit, {AdErrorCode::not_ready, "no ad is ready"});
  Slot& slot = slots_[Index(kind)][ad_unit];
  const AdScript script = *slot.ready;
  slot.ready.reset();  // a shown ad is used up, whatever happens next
  if (script.display_fails) return FailDisplay(kind, ad_unit, {AdErrorCode::display_failed, "the ad failed to display"});
  // Set at once and not when "displayed" is delivered, so a second Show in the same frame already
  // finds an ad on screen.
  shown_ = Shown{kind, ad_unit, script, Now(), ++show_serial_};
  Post(0, "displayed", [this, kind, ad_unit, script] {
    if (overlay_) overlay_->OpenAd(kind, ad_unit, kind == AdKind::Rewarded ? script.watch_seconds : 0.0);
    Each(kind, [&](const AdListener& l) {
      if (l.on_displayed) l.on_displayed(ad_unit);
    });
  });
  Post(0, "revenue paid", [this, kind, ad_unit, script] {
    Each(kind, [&](const AdListener& l) {
      if (l.on_revenue_paid) l.on_revenue_paid(ad_unit, script.revenue);
    });
  });
  if (script.clicked)
    Post(0, "clicked", [this, kind, ad_unit] {
      Each(kind, [&](const AdListener& l) {
        if (l.on_clicked) l.on_clicked(ad_unit);
      });
    });
  if (!overlay_) {
    // No one to press close: the ad closes itself once watched, rewarding as its script says.
    const bool earned = kind == AdKind::Rewarded && !script.closes_early;
    // The serial keeps this timer from closing a later ad when this one was closed by hand.
    const uint64_t serial = show_serial_;
    // Posted after the other events, so with watch_seconds of 0 it shares their due time and is
    // still delivered last.
    Post(script.watch_seconds, "closed", [this, earned, serial] {
      if (shown_ && shown_->serial == serial && !shown_->closing) Finish(earned);
    });
  }
}

void AdMediationSdk::CloseShownAd() {
  if (!shown_ || shown_->closing) return;
  // Makes a second close request do nothing and keeps the watch timer from finishing the same ad.
  shown_->closing = true;
  // Decided when the close is requested, not when it is delivered. For a rewarded ad opened at 10
  // with watch_seconds 5, closing at 12 gives 2 and no reward; closing at 15 gives 5 and earns it,
  // unless the script closes early.
  const bool earned = shown_->kind == AdKind::Rewarded && !shown_->script.closes_early &&
                      Now() - shown_->opened_at + kDueTolerance >= shown_->script.watch_seconds;
  Post(0, "closed", [this, earned] {
    if (shown_) Finish(earned);
  });
}

void AdMediationSdk::Finish(bool earned) {
  const Shown shown = *shown_;
  // Cleared before the handlers run, so one of them may Show the next ad at once; the copy still
  // names the closed ad. The reward event goes out before the hidden one.
  shown_.reset();
  if (overlay_) overlay_->CloseAd();
  if (earned)
    Each(shown.kind, [&](const AdListener& l) {
      if (l.on_reward_received) l.on_reward_received(shown.ad_unit);
    });
  Each(shown.kind, [&](const AdListener& l) {
    if (l.on_hidden) l.on_hidden(shown.ad_unit);
  });
}

std::string AdMediationSdk::DebuggerReport() const {
  std::string report = std::string(kName) + " (local stand-in): " + (initialized_ ? "initialised" : "not initialised") + "\n";
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
    for (const auto& [unit, slot] : slots_[Index(kind)])
      report += std::string(AdKindName(kind)) + " " + unit + ": " +
                (slot.ready ? "ready" : slot.loading ? "loading" : "empty") + "\n";
  if (shown_) report += std::string("on screen: ") + AdKindName(shown_->kind) + " " + shown_->ad_unit + "\n";
  return report;
}

void AdMediationSdk::ShowMediationDebugger() {
  Record(AdRequest::Op::Debugger, AdKind::Interstitial, "");
  const std::string report = DebuggerReport();
  if (overlay_)
    overlay_->OpenDebugger(report);
  else
    Log::Info(report);
}

void AdMediationSdk::Pump() {
  const double now = Now();
  const uint64_t limit = next_sequence_;  // events posted by handlers below wait for the next frame
  std::vector<Pending> due, later;
  for (Pending& p : pending_) (p.due <= now + kDueTolerance && p.sequence < limit ? due : later).push_back(std::move(p));
  // Replaced before anything fires, so a Post from a handler goes into the list for a later Pump
  // and not into the one being walked.
  pending_ = std::move(later);
  // A long frame can make several events due together. One due at 2.5 with sequence 7 goes before
  // one due at 3.0 with sequence 4; equal times fall back to the sequence.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (Pending& p : due) {
    // Caught per event, so one that raises does not hold back the rest of this frame's events.
    try {
      p.fire();
    } catch (const std::exception& e) {
      Log::Error(std::string(kName) + ": delivering '" + p.what + "' raised: " + e.what());
    }
  }
}

}  // namespace engine
