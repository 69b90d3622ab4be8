#include "replay/ReplayRecorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/BitCast.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Screen.h"

ReplayRecorder::ReplayRecorder(std::string path, const ReplayStart& start) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) throw std::runtime_error("replay '" + path_ + "' cannot be written: " + std::strerror(errno));
  const std::string header = Replay::HeaderText(start);
  if (header.size() > Replay::kMaxFileBytes / 2) {
    std::fclose(file_);
    file_ = nullptr;
    throw std::runtime_error("replay '" + path_ + "' cannot hold the start: its save files take " + std::to_string(header.size()) +
                             " bytes, more than a replay may hold");
  }
  Write(header);
}

ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

void ReplayRecorder::Attach(engine::Engine& engine) {
  // FrameStart: the frame's input has been taken and nothing has acted on it yet.
  hook_ = engine.hooks().Add(engine::FramePhase::FrameStart, 0, [this, &engine] { RecordFrame(engine); });
}

void ReplayRecorder::Write(const std::string& text) {
  if (!file_) return;
  bytes_ += text.size();
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    Stop("replay '" + path_ + "' cannot be written (" + std::strerror(errno) + "): the recording stops at frame " + std::to_string(frames_));
}

void ReplayRecorder::Stop(const std::string& why) {
  engine::Log::Error(why);
  if (file_) std::fclose(file_);
  file_ = nullptr;
  hook_.Reset();
}

void ReplayRecorder::RecordFrame(engine::Engine& engine) {
  if (!file_) return;
  ReplayFrame f;
  const double seconds = engine.clock().unscaled_delta_time();
  if (!seconds_ || engine::BitCast<uint64_t>(*seconds_) != engine::BitCast<uint64_t>(seconds)) f.seconds = seconds_ = seconds;
  const std::pair<int, int> screen{engine::Screen::width(), engine::Screen::height()};
  if (screen_ != screen) f.screen = screen_ = screen;
  if (engine.lifecycle().paused() != paused_) f.paused = paused_ = engine.lifecycle().paused();
  for (const auto& [name, value] : engine.input().axes()) {
    auto it = axes_.find(name);
    if (it != axes_.end() && engine::BitCast<uint32_t>(it->second) == engine::BitCast<uint32_t>(value)) continue;
    axes_[name] = value;
    f.axes.emplace_back(name, value);
  }
  for (const engine::Input::ButtonState& b : engine.input().buttons()) {
    auto it = buttons_down_.find(b.name);
    const bool known = it != buttons_down_.end();
    if (known && it->second == b.down && !b.pressed) continue;
    buttons_down_[b.name] = b.down;
    f.buttons.push_back(b);
  }
  f.events = engine.input().frame_events();
  // Past a bound the reader would refuse the whole file: the frames before it are kept instead.
  std::optional<std::string> past = counts_.Add(f);
  const std::string line = Replay::FrameLine(frames_ + 1, f);
  if (!past && line.size() > Replay::kMaxLineBytes + 1) past = "a line is longer than " + std::to_string(Replay::kMaxLineBytes) + " bytes";
  // Room is kept for the end line.
  if (!past && bytes_ + line.size() + Replay::EndLine({frames_ + 1, ~uint64_t{0}}).size() > Replay::kMaxFileBytes)
    past = "a replay holds at most " + std::to_string(Replay::kMaxFileBytes) + " bytes";
  if (past) {
    Stop("replay '" + path_ + "': the recording stops at frame " + std::to_string(frames_) + ": " + *past);
    return;
  }
  ++frames_;
  Write(line);
}

void ReplayRecorder::Finish(const engine::Engine& engine) {
  hook_.Reset();
  Write(Replay::EndLine({frames_, engine.StateDigest()}));
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
