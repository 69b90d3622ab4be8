#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What dockrun was asked to do.
struct CommandLine {
  bool headless = false;
  bool help = false;
  bool print_digest = false;
  /// Print the state digest after every frame (--frame-digests).
  bool frame_digests = false;
  /// Print what the state digest is made of after this frame (--state-at N); unset for never.
  std::optional<long long> state_at;
  /// Sound on the sound device in a headless run (a window run always opens it).
  bool audio = false;
  /// WAV file to mix the run's sound into at game time (--audio-out FILE); empty for none.
  std::string audio_out;
  /// Stop after this many frames; unset runs until the game quits.
  std::optional<long long> frames;
  std::string data_dir;
  std::string save_dir;
  std::string log_file;
  uint64_t seed = 0;
  /// Window (or screenshot) size in pixels, from --size WxH; portrait by default.
  int width = 540, height = 960;
  /// Set by --size (a screenshot is then this size, else it is the default).
  bool size_given = false;
  /// PNG file to write the last frame to, offscreen; empty for none.
  std::string screenshot;
  /// Scene to start instead of the normal boot ("render_test"); empty for the normal boot.
  std::string scene;
  /// Catalogue name of the truck the test course builds (--truck NAME); empty for the course's own.
  std::string truck;
  /// The test course drives through the on-screen controls (--controls) instead of its key driver.
  bool controls = false;
  /// Level number to start at (--level N, saved before the start-up builds it); 0 for the saved one.
  int32_t level = 0;
  /// Folder to render the gallery of every level and panel into (--gallery DIR); empty for none.
  std::string gallery;
  /// Folder to write the driven route of every level won in one clean attempt into (--record-routes
  /// DIR), as the level's reference route file; empty for none.
  std::string record_routes;
  /// Tap the debug panel open once it is loaded (--debug-taps; builds with debug tools only).
  bool debug_taps = false;
  // Replays.
  /// Keep this play in a replay file (--record FILE); empty for none.
  std::string record;
  /// Play a replay file again in place of the player (--replay FILE); empty for none.
  std::string replay;
  // End of replays.

  // The autopilot.
  /// A player made of code drives through the on-screen controls (--autopilot).
  bool autopilot = false;
  /// --levels A-B: the autopilot plays levels A to B headless from a fresh save, then the run ends; 0
  /// when not given.
  int32_t levels_first = 0, levels_last = 0;
  /// --level-shots DIR: a PNG of each level the autopilot finishes, drawn offscreen; empty for none.
  std::string level_shots;
  // Soak runs.
  /// --soak: with --levels, the autopilot also loses levels on purpose, revives, retries and answers
  /// the offers by a schedule drawn from --seed, and prints the game's memory and counts at some levels.
  bool soak = false;
  // End of soak runs.
  // Simulated players.
  /// --skill NAME: the limits the autopilot plays within (novice, casual or expert, the default).
  std::string skill = "expert";
  /// --player K: with --levels, plays as player K of a --players run: its noise drawn from --seed and
  /// K, each level retried through the defeat panel until won or three attempts are lost, a "player:"
  /// JSON line for each level; -1 when not given.
  int32_t player = -1;
  /// --players N: with --levels, plays each level with N players of the skill, each in a dockrun of
  /// its own from a fresh save, and prints a line a level; 0 when not given.
  int32_t players = 0;
  /// --jobs J: players played at once (0: one for each of the machine's threads).
  int32_t jobs = 0;
  /// --players-json FILE: the players' results, machine-readable; empty for none.
  std::string players_json;
  /// --log-ways: with --autopilot, log each plan's way and, when none reaches the bay, the nearest
  /// (the workshop draws it).
  bool log_ways = false;
  // End of simulated players.

  /// --edit N: opens level N in the level workshop in the window (or drawn by --screenshot); 0 when not given.
  int32_t edit = 0;

  // The level generator.
  /// --generate-levels COUNT: writes COUNT new levels of --stage into --out, drawn from --seed; 0 when not given.
  int32_t generate_levels = 0;
  /// --stage NAME: the stage the generated levels are built for (a catalogue "Stage" item).
  std::string stage;
  /// --out DIR: the folder the generated levels are written to.
  std::string out;
  /// --append-levels DIR: appends a generator's levels in DIR to the data folder's list; empty for none.
  std::string append_levels;
  /// --driving-lines FILE: with --append-levels, the content test's driving lines to add theirs to.
  std::string driving_lines;
  // End of the level generator.

  /// The level the run starts at: --level, or the first of --levels; 0 for the saved one.
  int32_t start_level() const { return levels_first ? levels_first : level; }
};

/// Parses dockrun's arguments (without the program name); throws std::invalid_argument naming the
/// option or value at fault.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
/// Once the run knows whether it has a window: throws std::invalid_argument naming an option that
/// would do nothing there.
void CheckRunOptions(const CommandLine& cl, bool windowed);
/// The --help text.
std::string CommandLineHelp();
