/*
 * Accepts app events once initialisation has finished, recording them in memory and as buffered
 * JSON lines. Init only notes a due time and the current frame; Pump, run at the end of the frame,
 * completes it and then flushes the buffer. Events logged between the two calls are counted as
 * refused and reach neither the list nor the file.
 */
#include "engine/sdk_standins/SocialSdk.h"

#include "engine/core/CallRecord.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

SocialSdk::SocialSdk(FrameHooks& hooks, const Clock& clock, const AppPaths& paths)
    : clock_(clock),
      events_file_(Files::Join(paths.persistent_data, "analytics/social_events.jsonl")),
      pump_(hooks.Add(FramePhase::EndOfFrame, HookOrder::kSocial, [this] { Pump(); })) {}

SocialSdk::~SocialSdk() { Flush(); }

void SocialSdk::Init() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  // init_latency is read here, so later changes to it do not move the due time. With 0, an Init in
  // frame 10 completes in the pump of frame 11 at the earliest.
  init_due_ = clock_.unscaled_time() + init_latency;
  init_frame_ = clock_.frame_count();
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> value_to_sum,
                            const std::vector<std::pair<std::string, std::string>>& parameters) {
  if (!initialized_) {
    ++refused_;
    Log::Warning(std::string(kName) + ": event " + name + " logged before initialisation, dropped");
    return;
  }
  AppendCallRecord(logged_, SocialAppEvent{name, value_to_sum, parameters, clock_.unscaled_time(), clock_.frame_count()});
  nlohmann::ordered_json line;
  line["frame"] = clock_.frame_count();
  line["realtime"] = clock_.unscaled_time();
  line["event_name"] = name;
  // An absent value is written as null, which keeps it distinct from a value of 0.
  line["value_to_sum"] = value_to_sum ? nlohmann::ordered_json(*value_to_sum) : nlohmann::ordered_json(nullptr);
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) params[key] = value;
  line["parameters"] = std::move(params);
  unwritten_ += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void SocialSdk::Pump() {
  // Never within the frame of Init: the real SDK answers asynchronously.
  if (initializing_ && clock_.frame_count() > init_frame_ &&
      clock_.unscaled_time() + 1e-9 >= init_due_) {
    initializing_ = false;
    initialized_ = true;
    Log::Info(std::string(kName) + ": initialised");
  }
  Flush();
}

void SocialSdk::Flush() {
  AppendLines(events_file_, unwritten_, write_failure_logged_);
  // Lines from a failed append are discarded too, not kept for the next frame.
  unwritten_.clear();
}

}  // namespace engine
