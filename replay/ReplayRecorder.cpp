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
  Write(Replay::HeaderText(start));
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
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    engine::Log::Error("replay '" + path_ + "' cannot be written (" + std::strerror(errno) + "): the recording stops at frame " +
                       std::to_string(frames_));
    std::fclose(file_);
    file_ = nullptr;
    hook_.Reset();
  }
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
  Write(Replay::FrameLine(++frames_, f));
}

void ReplayRecorder::Finish(const engine::Engine& engine) {
  hook_.Reset();
  Write(Replay::EndLine({frames_, engine.StateDigest()}));
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
