#pragma once
#include <cstdint>
#include <optional>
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
