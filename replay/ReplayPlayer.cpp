#include "replay/ReplayPlayer.h"

#include "engine/frame_loop/Engine.h"
#include "engine/ui/Screen.h"

std::optional<double> ReplayPlayer::FeedFrame(engine::Engine& engine) {
  if (next_ >= replay_.frames.size()) return std::nullopt;
  const ReplayFrame& f = replay_.frames[next_++];
  if (f.seconds) seconds_ = f.seconds;
  if (f.screen) engine::Screen::SetSize(f.screen->first, f.screen->second);
  if (f.paused) engine.lifecycle().SetPaused(*f.paused);
  engine::Input& input = engine.input();
  for (const auto& [name, value] : f.axes) input.SetAxis(name, value);
  for (const engine::Input::ButtonState& b : f.buttons) {
    // A press is a going down; one let go again before the frame still counts.
    if (b.pressed) {
      if (input.GetButton(b.name)) input.SetButton(b.name, false);
      input.SetButton(b.name, true);
    }
    input.SetButton(b.name, b.down);
  }
  for (const engine::PointerEvent& e : f.events) input.Push(e);
  return seconds_.value_or(engine.options().frame_time);
}
