// A replay file as --replay reads it. Whatever it accepts it must write back line for line, and the
// written text must read back to the same text: a recording the game cannot rewrite faithfully
// would replay another play.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "replay/Replay.h"

namespace {
std::string Text(const Replay& r) {
  std::string text = Replay::HeaderText(r.start);
  for (size_t i = 0; i < r.frames.size(); ++i) text += Replay::FrameLine(static_cast<int64_t>(i + 1), r.frames[i]);
  if (r.end) text += Replay::EndLine(*r.end);
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Replay replay;
  try {
    replay = Replay::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.replay");
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::string written;
  try {
    written = Text(replay);
  } catch (const std::invalid_argument&) {
    return 0;  // refused by name when written (no data version)
  }
  Replay again;
  try {
    again = Replay::Parse(written, "written.replay");
  } catch (const std::runtime_error&) {
    __builtin_trap();  // the writer made a file its own reader refuses
  }
  if (Text(again) != written) __builtin_trap();
  return 0;
}
