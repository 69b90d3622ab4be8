/*
 * Turns the argument list into a CommandLine in two steps. ParseCommandLine first walks the
 * arguments, filling the fields and noting the option names as typed; then it tests the
 * combinations, partly with ModeRule tables handed to CheckMode and partly with checks of its own,
 * so that options which clash, or lack the one they depend on, are refused with a reason. Failures
 * leave as std::invalid_argument, from the parsers for a bad value and from the checks for a bad
 * pairing. CheckRunOptions comes later, once the caller knows whether the run has a window.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <vector>

#include "app/GameStart.h"

#include "DockrunSDK/LevelRange.h"

namespace {
// The whole of text has to be one number within min and max, both included. std::from_chars skips
// no blanks and takes no plus sign, and the end test refuses leftovers, so "12x", " 5" and "+5"
// all throw. A number too large for T comes back as an error code rather than wrapped. With an
// unsigned T, as for --seed, "-1" is refused too.
template <class T>
T ParseNumber(const std::string& option, const std::string& text, T min, T max = std::numeric_limits<T>::max()) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw std::invalid_argument("invalid value '" + text + "' for " + option);
  return value;
}
const std::string kLevelRangeText =
    "levels go from " + std::to_string(LevelRange::kFirst) + " to " + std::to_string(LevelRange::kLast);
// A level the game plays: a larger number would grow the level list until memory ran out.
int32_t ParseLevel(const std::string& option, const std::string& text) {
  try {
    // The message from ParseNumber names just the option and the text, so it is caught below and
    // thrown again with the range added: --level 0 reports the invalid value '0' and then which
    // levels there are.
    return ParseNumber<int32_t>(option, text, LevelRange::kFirst, LevelRange::kLast);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string(e.what()) + " (" + kLevelRangeText + ")");
  }
}
// "WxH", each side 1..16384 pixels.
void ParseSize(const std::string& text, CommandLine& cl) {
  // The split is at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for
  // the height, which ParseNumber refuses.
  const size_t x = text.find('x');
  const auto bad = [&] { return std::invalid_argument("invalid value '" + text + "' for --size (expected WxH, as 540x960)"); };
  if (x == std::string::npos) throw bad();
  try {
    cl.width = ParseNumber<int>("--size", text.substr(0, x), 1);
    cl.height = ParseNumber<int>("--size", text.substr(x + 1), 1);
  } catch (const std::invalid_argument&) {
    // ParseNumber would quote just the half it was given; this message shows the whole text and
    // the expected form.
    throw bad();
  }
  // The upper limit is tested apart from the parsing: 20000x100 parses and is refused here, while
  // a side too large for an int has already failed above.
  if (cl.width > 16384 || cl.height > 16384) throw bad();
  cl.size_given = true;
}

// What a mode cannot honour: each of these options given with it is refused, naming the mode's reason,
// rather than left to do nothing.
struct ModeRule {
  // Tells from the parsed fields whether the mode is on. It is a plain function pointer, so the
  // lambdas in the rules below can capture nothing.
  bool (*in_mode)(const CommandLine&);
  const char* reason;
  std::vector<const char*> refused;
};

// True when --scene replaces the normal boot. Naming kStartupScene itself does not count, so
// --level and --record-routes stay usable with it. Autopilot and replay runs are left out because
// their own rules refuse --scene and give a reason that fits them better.
bool SceneInPlaceOfLevels(const CommandLine& cl) {
  return !cl.scene.empty() && cl.scene != kStartupScene && !cl.autopilot && cl.replay.empty();
}

// Options that depend on a refused one need no entry here: --skill, --player, --players and
// --log-ways work only with --autopilot, which is in the list, so adding one of them to --gallery
// fails in a later check of ParseCommandLine.
const ModeRule kGalleryRule{[](const CommandLine& cl) { return !cl.gallery.empty(); },
                            "--gallery draws every level offscreen from fresh saves of its own",
                            {"--frames", "--save-dir", "--log", "--seed", "--digest", "--frame-digests", "--state-at", "--audio", "--audio-out", "--screenshot", "--scene", "--truck",
                             "--controls", "--level", "--record-routes", "--debug-taps", "--record", "--replay", "--autopilot",
                             "--levels", "--level-shots", "--soak"}};
// A replay brings its own seed and start; asking for another one as well is a mistake.
const ModeRule kReplayStartRule{[](const CommandLine& cl) { return !cl.replay.empty(); },
                                "--replay takes the seed and the start from its file",
                                {"--record", "--screenshot", "--seed", "--level", "--truck", "--controls", "--scene"}};
// Anything else touching the screen would make the play another one than the file's.
const ModeRule kReplayInputRule{[](const CommandLine& cl) { return !cl.replay.empty(); },
                                "--replay plays the input its file holds", {"--debug-taps"}};
// --level is absent on purpose of the list's meaning: without --levels it sets where the autopilot
// starts. --replay is absent too, since ParseCommandLine refuses that pair with a reason of its
// own.
const ModeRule kAutopilotRule{[](const CommandLine& cl) { return cl.autopilot; },
                              "--autopilot plays the game's levels through the on-screen controls",
                              {"--scene", "--truck", "--controls", "--screenshot", "--debug-taps"}};
// The players play in processes of their own from fresh saves: this run only starts them and counts.
const ModeRule kPlayersRule{[](const CommandLine& cl) { return cl.players > 0; },
                            "--players plays each player in a dockrun of its own from a fresh save",
                            {"--player", "--soak", "--log-ways", "--record", "--digest", "--frame-digests", "--state-at", "--frames", "--save-dir", "--log", "--level-shots",
                             "--audio", "--audio-out"}};
// The workshop edits one level in a scene of its own; the game's runs and starts are not its.
const ModeRule kEditRule{[](const CommandLine& cl) { return cl.edit > 0; }, "--edit opens a level in the workshop",
                         {"--level", "--levels", "--autopilot", "--scene", "--truck", "--controls", "--record-routes", "--debug-taps", "--record",
                          "--replay", "--gallery", "--level-shots", "--soak", "--skill", "--player", "--players"}};
// The generator plays its levels in dockruns of its own from fresh saves; the appending only writes files.
const ModeRule kGenerateRule{[](const CommandLine& cl) { return cl.generate_levels > 0 || !cl.append_levels.empty(); },
                             "--generate-levels and --append-levels write levels into folders, playing none themselves",
                             {"--level", "--levels", "--autopilot", "--scene", "--truck", "--controls", "--record-routes", "--debug-taps", "--record",
                              "--replay", "--gallery", "--level-shots", "--soak", "--skill", "--player", "--players", "--edit", "--screenshot",
                              "--frames", "--save-dir", "--digest", "--frame-digests", "--state-at", "--audio", "--audio-out", "--log-ways",
                              "--players-json"}};
// The level, its routes and the debug panel belong to the game's own start-up scene.
const ModeRule kSceneRule{SceneInPlaceOfLevels, "--scene starts a scene in place of the game's levels",
                          {"--level", "--record-routes", "--debug-taps"}};

// Goes by the options as typed, not by the fields, so one given with its default value is still
// refused: --replay FILE --seed 0 throws although the seed would be 0 anyway. When several refused
// options are present, the message names the one that comes first in the rule's list, whatever
// their order on the command line.
void CheckMode(const ModeRule& rule, const CommandLine& cl, const std::vector<std::string>& given) {
  if (!rule.in_mode(cl)) return;
  for (const char* option : rule.refused)
    if (std::find(given.begin(), given.end(), option) != given.end())
      throw std::invalid_argument(std::string(rule.reason) + ": " + option + " cannot go with it");
}

// "A-B", 1 <= A <= B, or "A" for one level.
void ParseLevelRange(const std::string& text, CommandLine& cl) {
  // Without a dash, find returns npos, substr(0, npos) is the whole text and both ends become that
  // level: "7" plays 7 to 7. "3-" and "-5" leave one side empty and fail in ParseLevel.
  const size_t dash = text.find('-');
  try {
    cl.levels_first = ParseLevel("--levels", text.substr(0, dash));
    cl.levels_last = dash == std::string::npos ? cl.levels_first : ParseLevel("--levels", text.substr(dash + 1));
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("invalid value '" + text + "' for --levels (expected A-B, as 1-20; " + kLevelRangeText + ")");
  }
  // Tested outside the try block, so that a reversed range such as "5-3" keeps this message
  // instead of being reworded as a malformed value.
  if (cl.levels_last < cl.levels_first)
    throw std::invalid_argument("invalid value '" + text + "' for --levels (the last level comes before the first)");
}
}  // namespace

// The combinations are tested after the loop has seen all the arguments, so the order of the
// options does not decide whether a pairing is accepted. An option given twice with different
// values keeps the last: --level 3 --level 5 starts at 5. --help is just a flag here; the other
// arguments are still parsed and checked, and a bad one throws even beside it.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> given;  // the options, without their values
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Values never get into this list, because value() moves i past them. A file that happens to
    // be named like an option therefore cannot trip CheckMode.
    given.push_back(a);
    // Takes the next argument as it stands, even one that starts with dashes: --save-dir
    // --headless names a folder "--headless". The reference a was bound before i moves on, so it
    // still names the option in messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument("missing value for " + a);
      return args[++i];
    };
    // Names have to match exactly, and a value is a separate argument: --seed=5 ends up as an
    // unknown option. The lower bounds keep "not given" apart from real values: --players and
    // --jobs start at 1 because 0 means not given, while --player accepts 0 and uses -1 for that.
    if (a == "--headless")
      cl.headless = true;
    else if (a == "--help" || a == "-h")
      cl.help = true;
    else if (a == "--digest")
      cl.print_digest = true;
    else if (a == "--frame-digests")
      cl.frame_digests = true;
    else if (a == "--state-at")
      cl.state_at = ParseNumber<long long>(a, value(), 1);
    else if (a == "--audio")
      cl.audio = true;
    else if (a == "--audio-out")
      cl.audio_out = value();
    else if (a == "--frames")
      cl.frames = ParseNumber<long long>(a, value(), 0);
    else if (a == "--data")
      cl.data_dir = value();
    else if (a == "--save-dir")
      cl.save_dir = value();
    else if (a == "--log")
      cl.log_file = value();
    else if (a == "--size")
      ParseSize(value(), cl);
    else if (a == "--screenshot")
      cl.screenshot = value();
    else if (a == "--scene")
      cl.scene = value();
    else if (a == "--truck")
      cl.truck = value();
    else if (a == "--controls")
      cl.controls = true;
    else if (a == "--level")
      cl.level = ParseLevel(a, value());
    else if (a == "--record-routes")
      cl.record_routes = value();
#if DOCKRUN_DEBUG_TOOLS
    else if (a == "--debug-taps")
      cl.debug_taps = true;
#endif
    else if (a == "--autopilot")
      cl.autopilot = true;
    else if (a == "--levels")
      ParseLevelRange(value(), cl);
    else if (a == "--level-shots")
      cl.level_shots = value();
    // Soak runs.
    else if (a == "--soak")
      cl.soak = true;
    // End of soak runs.
    else if (a == "--skill")
      cl.skill = value();
    else if (a == "--player")
      cl.player = ParseNumber<int32_t>(a, value(), 0);
    else if (a == "--players")
      cl.players = ParseNumber<int32_t>(a, value(), 1, 10000);
    else if (a == "--jobs")
      cl.jobs = ParseNumber<int32_t>(a, value(), 1, 256);
    else if (a == "--players-json")
      cl.players_json = value();
    else if (a == "--log-ways")
      cl.log_ways = true;
    else if (a == "--seed")
      cl.seed = ParseNumber<uint64_t>(a, value(), 0);
    else if (a == "--record")
      cl.record = value();
    else if (a == "--replay")
      cl.replay = value();
    else if (a == "--gallery")
      cl.gallery = value();
    else if (a == "--edit")
      cl.edit = ParseLevel(a, value());
    else if (a == "--generate-levels")
      cl.generate_levels = ParseNumber<int32_t>(a, value(), 1, 100);
    else if (a == "--stage")
      cl.stage = value();
    else if (a == "--out")
      cl.out = value();
    else if (a == "--append-levels")
      cl.append_levels = value();
    else if (a == "--driving-lines")
      cl.driving_lines = value();
    else
      throw std::invalid_argument("unknown option '" + a + "' (see --help)");
  }
  // The first check that fails decides the message, so the order from here on is part of what the
  // user sees. For --edit with --replay, the workshop's reason is given before the replay rules
  // are reached.
  CheckMode(kEditRule, cl, given);
  CheckMode(kGenerateRule, cl, given);
  // kGenerateRule covers both of these modes at once, so its list cannot hold either of them, and
  // the pair needs a test of its own.
  if (cl.generate_levels && !cl.append_levels.empty()) throw std::invalid_argument("--generate-levels cannot go with --append-levels");
  if (cl.generate_levels && cl.stage.empty()) throw std::invalid_argument("--generate-levels needs --stage NAME");
  if (cl.generate_levels && cl.out.empty()) throw std::invalid_argument("--generate-levels needs --out DIR");
  // The reverse of the two tests above: a stage or an output folder without --generate-levels
  // would go unused. With both present, the message names --stage.
  if (!cl.generate_levels && (!cl.stage.empty() || !cl.out.empty()))
    throw std::invalid_argument(std::string(cl.stage.empty() ? "--out" : "--stage") + " goes with --generate-levels");
  if (!cl.driving_lines.empty() && cl.append_levels.empty()) throw std::invalid_argument("--driving-lines goes with --append-levels");
  CheckMode(kGalleryRule, cl, given);
  CheckMode(kReplayStartRule, cl, given);
  // Neither mode's rule lists the other option, so this is where the pair is caught.
  if (cl.autopilot && !cl.replay.empty()) throw std::invalid_argument("--autopilot cannot go with --replay (both would play)");
  if (cl.audio && !cl.audio_out.empty())
    throw std::invalid_argument("--audio and --audio-out cannot go together (the mix goes to the file at game time, not to the device)");
  CheckMode(kReplayInputRule, cl, given);
  CheckMode(kAutopilotRule, cl, given);
  // --scene together with --autopilot or --replay has already thrown by now, so this rule meets
  // just the runs where the scene really takes the place of the levels.
  CheckMode(kSceneRule, cl, given);
  CheckMode(kPlayersRule, cl, given);
  // Looked up among the typed options because the skill field holds "expert" by default and cannot
  // show whether --skill was given. --skill expert without --autopilot is refused like any other
  // skill.
  for (const char* option : {"--skill", "--player", "--players", "--log-ways"})
    if (std::find(given.begin(), given.end(), option) != given.end() && !cl.autopilot)
      throw std::invalid_argument(std::string(option) + " needs --autopilot");
  // Player 0 is a real player, hence the comparison with -1's side of zero rather than a plain
  // truth test. --player and --players together were refused by kPlayersRule, so the message names
  // the one present.
  if ((cl.players || cl.player >= 0) && !cl.levels_first)
    throw std::invalid_argument(std::string(cl.players ? "--players" : "--player") + " needs --levels");
  // --jobs serves two modes, --players and --generate-levels, and is refused when neither is on;
  // --players-json goes with --players alone. So --jobs 4 by itself throws, while
  // --generate-levels 10 --jobs 4 passes this test.
  if (((cl.jobs && !cl.generate_levels) || !cl.players_json.empty()) && !cl.players)
    throw std::invalid_argument(std::string(cl.players_json.empty() ? "--jobs" : "--players-json") + " needs --players");
  if (cl.player >= 0 && cl.soak) throw std::invalid_argument("--player cannot go with --soak (a player retries its own way)");
  if ((!cl.truck.empty() || cl.controls) && cl.scene.empty() && cl.replay.empty())
    throw std::invalid_argument(std::string(cl.truck.empty() ? "--controls" : "--truck") + " sets up the test course: it needs --scene");
  if ((cl.levels_first || !cl.level_shots.empty()) && !cl.autopilot)
    throw std::invalid_argument(std::string(cl.levels_first ? "--levels" : "--level-shots") + " needs --autopilot");
  // Testing the range is enough to demand both options: the check above has already refused
  // --levels without --autopilot.
  if (cl.soak && !cl.levels_first) throw std::invalid_argument("--soak needs --autopilot and --levels");
  // start_level() prefers levels_first, so a --level beside a range would be dropped without a
  // word.
  if (cl.levels_first && cl.level) throw std::invalid_argument("--levels and --level both name the first level");
  return cl;
}

// Kept apart from ParseCommandLine because these rules depend on whether the run has a window,
// which the caller passes in and the fields alone do not settle here.
void CheckRunOptions(const CommandLine& cl, bool windowed) {
  // An autopilot range runs headless wherever it runs.
  if (cl.autopilot && !cl.levels_first && windowed && !cl.level_shots.empty())
    throw std::invalid_argument("--level-shots draws offscreen, which a window run leaves no room for: add --headless or --levels");
  // size_given is tested rather than the numbers, so typing the default, --size 540x960, is
  // refused for a headless replay as well.
  if (!cl.replay.empty() && !windowed && cl.size_given)
    throw std::invalid_argument("a headless replay plays at the screen size it was recorded at: --size sizes only a window");
}

// The text is put together at run time because the highest level comes from LevelRange::kLast. The
// --debug-taps entry stands under the same DOCKRUN_DEBUG_TOOLS condition as its parsing, so the
// help lists it just where it is accepted. An option added to the parser needs its entry here by
// hand, and a place in the refused list of each mode that cannot honour it.
std::string CommandLineHelp() {
  // Neighbouring literals are joined before any + applies, so the first + already has a
  // std::string on its right; two bare literals with a + between them would not compile.
  return "usage: dockrun [options]\n"
         "  --headless        run without a window, on the stepped clock (1/60 s a frame)\n"
         "  --frames N        stop after N frames\n"
         "  --data DIR        the game's data folder (default: the data folder next to the build)\n"
         "  --save-dir DIR    where save files and the log go (default: $XDG_DATA_HOME/dockrun)\n"
         "  --log FILE        log file (default: dockrun.log in the save folder; - for none)\n"
         "  --seed N          seed of the game's random numbers (default 0)\n"
         "  --size WxH        window, picture or headless screen size in pixels (default 540x960, portrait;\n"
         "                    a headless screen is 1080x1920 unless given)\n"
         "  --screenshot FILE draw the last frame offscreen to a PNG file and exit (with --frames N, frame N)\n"
         "  --scene KEY       start this scene file, or render_test or ui_test, instead of the normal boot\n"
         "  --truck NAME      with --scene: the truck (a catalogue \"Truck\" item) the test course builds\n"
         "  --controls        with --scene: the test course drives through the on-screen wheel and gear buttons\n"
         "  --level N         start at level N, 1 to " + std::to_string(LevelRange::kLast) +
             " (saved as the player's level before it is built)\n"
         "  --record-routes DIR  write the driven route of every level won without a defeat into DIR\n"
         "                    (level_point_N.json, the level's reference route)\n"
         "  --digest          print a digest of the game state when the run ends\n"
         "  --frame-digests   print the digest of the game state after every frame (\"frame N digest D\")\n"
         "  --state-at N      print what the digest of the game state is made of after frame N, a line an object\n"
         "  --audio           play sound on the sound device in a headless run too (SDL_AUDIODRIVER picks it)\n"
         "  --audio-out FILE  mix the run's sound into a 16-bit stereo WAV file at game time, not on the device\n"
#if DOCKRUN_DEBUG_TOOLS
         "  --debug-taps      tap the hidden debug panel open once it is loaded (development builds)\n"
#endif
         "  --record FILE     keep this play (start, data version, every frame's input) in a replay file\n"
         "  --replay FILE     play a replay file again in place of the player, headless or in the window\n"
         "  --gallery DIR     draw every level, panel and the showroom offscreen into DIR, with a contact sheet\n"
         "  --autopilot       a player made of code plays the levels through the on-screen controls\n"
         "  --levels A-B      with --autopilot: play levels A to B headless from a fresh save (unless\n"
         "                    --save-dir names one), print each result and end; exit status 3 if any is lost\n"
         "  --level-shots DIR with --autopilot: write a PNG of each finished level to DIR\n"
         "  --soak            with --levels: also crash, revive, retry and take or skip offers by a seeded\n"
         "                    schedule, and print memory and object counts as JSON lines (\"soak: {...}\")\n"
         "  --skill NAME      with --autopilot: play within a person's limits: novice, casual or expert\n"
         "                    (the default: the planner without limits)\n"
         "  --players N       with --levels: play each level with N players of the skill, each from a fresh\n"
         "                    save in a dockrun of its own, and print a line a level and a summary\n"
         "  --jobs J          with --players: play J players at once (default: one a thread of the machine)\n"
         "  --players-json FILE  with --players: write the players' results to FILE as JSON\n"
         "  --player K        with --levels: play as player K of a --players run (noise from --seed and K),\n"
         "                    retrying each lost level until won or three attempts are lost\n"
         "  --log-ways        with --autopilot: log each plan's way, and the nearest one when none reaches the bay\n"
         "  --edit N          open level N in the level workshop: place, move, turn and delete its parts, set\n"
         "                    its start, bay, time, durability, truck and type, test-drive it, prove it with\n"
         "                    the simulated players and save it into the data folder (--data)\n"
         "  --generate-levels COUNT  with --stage NAME --out DIR [--seed S] [--jobs J]: lay out COUNT new levels\n"
         "                    of the stage from its palette, each proven by the simulated players (the expert\n"
         "                    wins it with time left and no hits, the casual players within three attempts)\n"
         "                    and unlike every other; write them into DIR in the game's formats with their\n"
         "                    reference routes, measured difficulty and a contact sheet of their pictures\n"
         "  --append-levels DIR  add the generated levels in DIR after the data folder's last level (--data);\n"
         "                    with --driving-lines FILE, their driving lines to the content test's FILE\n"
         "  --help            show this text\n";
}
