/*
 * Buffers input that arrives between frames and releases it in BeginFrame. Pointer events and
 * button presses wait in queues until then, while axis values and a button's held state change at
 * once. Axes and buttons are created on first set and forgotten once a frame has seen them at
 * rest. ApplyTo holds the rules for which pointers are down, and serves both the real list and the
 * prediction in CancelPointers.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/core/BitCast.h"
#include "engine/core/ServiceTable.h"

namespace engine {
Input* Input::Current() { return ServiceTable::FindCurrent<Input>(); }

void Input::Push(const PointerEvent& e) { queued_.push_back(e); }

void Input::CancelPointers() {
  // Replays the queue on a copy, so a finger whose Down is still queued gets a cancel and one
  // whose Up is queued does not.
  std::vector<Pointer> down = pointers_;
  for (const PointerEvent& e : queued_) ApplyTo(down, e);
  for (const Pointer& p : down) queued_.push_back({PointerEvent::Type::Cancel, p.finger_id, p.position});
}

void Input::SetAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  it->second = {std::clamp(value, -1.0f, 1.0f), true};
}

float Input::GetAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.value;
}

std::map<std::string, float, std::less<>> Input::axes() const {
  std::map<std::string, float, std::less<>> out;
  for (const auto& [name, a] : axes_) out.emplace_hint(out.end(), name, a.value);
  return out;
}

void Input::SetButton(std::string_view name, bool down) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  // Only the change from up to down counts, so repeating down = true adds no press, while down,
  // up, down between frames adds two.
  if (down && !it->second.down) ++it->second.queued_presses;
  it->second.down = down;
  it->second.set = true;
}

bool Input::GetButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}

bool Input::GetButtonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.frame_presses > 0;
}

std::vector<Input::ButtonState> Input::buttons() const {
  std::vector<ButtonState> out;
  for (const auto& [name, b] : buttons_) out.push_back({name, b.down, b.frame_presses > 0});
  return out;
}

void Input::BeginFrame() {
  // What the last frame saw at rest, and nobody touched since, is forgotten: a source that names a
  // new axis or button every frame then costs what is held, not everything it ever named. Only +0
  // rests: an axis held at -0 reads back as it was set.
  std::erase_if(axes_, [](const auto& kv) { return !kv.second.set && BitCast<uint32_t>(kv.second.value) == 0; });
  // Must run before the set flags are cleared below: a button tapped and released since the last
  // frame is up but still set, and its press would be lost.
  std::erase_if(buttons_, [](const auto& kv) { return !kv.second.set && !kv.second.down; });
  for (auto& [name, a] : axes_) a.set = false;
  for (auto& [name, b] : buttons_) {
    b.frame_presses = b.queued_presses;
    b.queued_presses = 0;
    b.set = false;
  }
  frame_events_.clear();
  // The swap hands over the events and leaves the just-cleared vector to collect the next ones.
  frame_events_.swap(queued_);
  for (const PointerEvent& e : frame_events_) ApplyTo(pointers_, e);
}

void Input::ApplyTo(std::vector<Pointer>& pointers, const PointerEvent& e) {
  auto it = std::find_if(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.finger_id == e.finger_id; });
  switch (e.type) {
    case PointerEvent::Type::Down:
      // A second Down for the same finger restarts its press in place, keeping its position in the
      // order.
      if (it == pointers.end())
        pointers.push_back({e.finger_id, e.position, e.position});
      else
        *it = {e.finger_id, e.position, e.position};
      break;
    case PointerEvent::Type::Move:
      // A move from a finger that is not down is ignored here, though it stays in frame_events.
      if (it != pointers.end()) it->position = e.position;
      break;
    case PointerEvent::Type::Up:
    case PointerEvent::Type::Cancel:
      if (it != pointers.end()) pointers.erase(it);
      break;
  }
}

}  // namespace engine
