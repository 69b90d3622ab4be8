#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

/// A file the game reads at start-up, kept in a replay as it was when the play began.
struct ReplaySaveFile {
  /// Path relative to the save folder, with '/' between folders.
  std::string path;
  std::string bytes;
};

/// What a play starts from: everything besides the frames' input that decides how it goes.
struct ReplayStart {
  uint64_t seed = 0;
  /// The data folder's version (see DataVersion.h).
  std::string data_version;
  /// The dockrun start options the play was run with (--level, --truck, --controls, --scene).
  int32_t level = 0;
  std::string truck;
  bool controls = false;
  std::string scene;
  /// The save folder's files at the start.
  std::vector<ReplaySaveFile> save_files;
};

/// One frame's input as engine::Input took it, and the frame's time, screen size and pause state;
/// only what changed since the frame before is kept, pointer events always.
struct ReplayFrame {
  /// Seconds of real time the frame took.
  std::optional<double> seconds;
  /// Screen size in pixels.
  std::optional<std::pair<int, int>> screen;
  /// The app in the background (true) or back in front.
  std::optional<bool> paused;
  /// Axes that changed, -1..1.
  std::vector<std::pair<std::string, float>> axes;
  /// Buttons that changed or were pressed.
  std::vector<engine::Input::ButtonState> buttons;
  /// The frame's pointer events, in order.
  std::vector<engine::PointerEvent> events;
};

/// A recorded play: the text file that --record writes and --replay reads. One line a frame, so a
/// recording cut off by a killed process still holds every frame up to its last whole line.
struct Replay {
  // What a replay may hold, so that no file makes the reader, or the game that plays it, take memory
  // or time without end. The recorder stops at the same bounds, so what it writes can be read.
  /// Bytes of a whole file; the other bounds alone would let gigabytes through.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;
  static constexpr int64_t kMaxLines = 2'000'000;
  /// Frames: over four and a half hours at 60 frames a second.
  static constexpr int64_t kMaxFrames = 1'000'000;
  /// Bytes of a line, a save file's line aside (its file is bounded instead).
  static constexpr size_t kMaxLineBytes = size_t{64} << 10;
  static constexpr size_t kMaxSaveFileBytes = size_t{1} << 20;
  /// Distinct axis names, and distinct button names, in a whole replay.
  static constexpr size_t kMaxNames = 64;
  /// Distinct finger ids in a whole replay (the window numbers its fingers 0 to 1000).
  static constexpr size_t kMaxFingers = 1024;

  /// Where a recording ended normally: its frame count and the state digest then.
  struct End {
    int64_t frames = 0;
    uint64_t digest = 0;
  };
  ReplayStart start;
  std::vector<ReplayFrame> frames;
  std::optional<End> end;
  /// The file's last line had no line break (the recording was stopped mid-write) and was left out.
  bool cut_short = false;

  /// Reads and checks a whole replay file; throws std::runtime_error naming the file, and the line
  /// and field at fault.
  static Replay Read(const std::string& path);
  /// Parses replay text; `name` stands for the file in errors.
  static Replay Parse(const std::string& text, const std::string& name);

  /// The lines before the first frame; throws std::invalid_argument without a data version.
  static std::string HeaderText(const ReplayStart& start);
  /// The line of frame `number` (from 1).
  static std::string FrameLine(int64_t number, const ReplayFrame& frame);
  static std::string EndLine(const End& end);
};

/// A replay's frames and the distinct axes, buttons and fingers they name, counted against the
/// bounds above: the reader and the recorder count alike.
class ReplayCounts {
 public:
  /// Counts one frame more; the bound that passes, or nothing.
  std::optional<std::string> Add(const ReplayFrame& frame);

 private:
  int64_t frames_ = 0;
  std::set<std::string, std::less<>> axes_, buttons_;
  std::set<int> fingers_;
};
