#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {
template <class T>
T ParseNumber(const std::string& option, const std::string& text, T min) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min)
    throw std::invalid_argument("invalid value '" + text + "' for " + option);
  return value;
}
// "WxH", each side 1..16384 pixels.
void ParseSize(const std::string& text, CommandLine& cl) {
  const size_t x = text.find('x');
  const auto bad = [&] { return std::invalid_argument("invalid value '" + text + "' for --size (expected WxH, as 540x960)"); };
  if (x == std::string::npos) throw bad();
  try {
    cl.width = ParseNumber<int>("--size", text.substr(0, x), 1);
    cl.height = ParseNumber<int>("--size", text.substr(x + 1), 1);
  } catch (const std::invalid_argument&) {
    throw bad();
  }
  if (cl.width > 16384 || cl.height > 16384) throw bad();
  cl.size_given = true;
}

// A replay brings its own seed and start; asking for another one as well is a mistake.
void CheckReplayOptions(const std::vector<std::string>& args, const CommandLine& cl) {
  if (cl.replay.empty()) return;
  for (const char* option : {"--record", "--screenshot", "--seed", "--level", "--truck", "--controls", "--scene"})
    if (std::find(args.begin(), args.end(), option) != args.end())
      throw std::invalid_argument(std::string("--replay takes the seed and the start from its file: ") + option + " cannot go with it");
}

// "A-B", 1 <= A <= B, or "A" for one level.
void ParseLevelRange(const std::string& text, CommandLine& cl) {
  const size_t dash = text.find('-');
  try {
    cl.levels_first = ParseNumber<int32_t>("--levels", text.substr(0, dash), 1);
    cl.levels_last = dash == std::string::npos ? cl.levels_first : ParseNumber<int32_t>("--levels", text.substr(dash + 1), 1);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("invalid value '" + text + "' for --levels (expected A-B, as 1-20)");
  }
  if (cl.levels_last < cl.levels_first)
    throw std::invalid_argument("invalid value '" + text + "' for --levels (the last level comes before the first)");
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument("missing value for " + a);
      return args[++i];
    };
    if (a == "--headless")
      cl.headless = true;
    else if (a == "--help" || a == "-h")
      cl.help = true;
    else if (a == "--digest")
      cl.print_digest = true;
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
      cl.level = ParseNumber<int32_t>(a, value(), 1);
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
    else if (a == "--seed")
      cl.seed = ParseNumber<uint64_t>(a, value(), 0);
    else if (a == "--record")
      cl.record = value();
    else if (a == "--replay")
      cl.replay = value();
    else if (a == "--gallery")
      cl.gallery = value();
    else
      throw std::invalid_argument("unknown option '" + a + "' (see --help)");
  }
  CheckReplayOptions(args, cl);
  if ((cl.levels_first || !cl.level_shots.empty()) && !cl.autopilot)
    throw std::invalid_argument(std::string(cl.levels_first ? "--levels" : "--level-shots") + " needs --autopilot");
  if (cl.soak && !cl.levels_first) throw std::invalid_argument("--soak needs --autopilot and --levels");
  if (cl.levels_first && cl.level) throw std::invalid_argument("--levels and --level both name the first level");
  if (cl.audio && !cl.audio_out.empty())
    throw std::invalid_argument("--audio and --audio-out cannot go together (the mix goes to the file at game time, not to the device)");
  if (cl.autopilot && !cl.replay.empty()) throw std::invalid_argument("--autopilot cannot go with --replay (both would play)");
  return cl;
}

std::string CommandLineHelp() {
  return "usage: dockrun [options]\n"
         "  --headless        run without a window, on the stepped clock (1/60 s a frame)\n"
         "  --frames N        stop after N frames\n"
         "  --data DIR        the game's data folder (default: the data folder next to the build)\n"
         "  --save-dir DIR    where save files and the log go (default: $XDG_DATA_HOME/dockrun)\n"
         "  --log FILE        log file (default: dockrun.log in the save folder; - for none)\n"
         "  --seed N          seed of the game's random numbers (default 0)\n"
         "  --size WxH        window size in pixels (default 540x960, portrait)\n"
         "  --screenshot FILE draw the last frame offscreen to a PNG file and exit (with --frames N, frame N)\n"
         "  --scene KEY       start this scene file, or render_test or ui_test, instead of the normal boot\n"
         "  --truck NAME      the truck (a catalogue \"Truck\" item) the test course builds\n"
         "  --controls        the test course drives through the on-screen wheel and gear buttons\n"
         "  --level N         start at level N (saved as the player's level before it is built)\n"
         "  --record-routes DIR  write the driven route of every level won without a defeat into DIR\n"
         "                    (level_point_N.json, the level's reference route)\n"
         "  --digest          print a digest of the game state when the run ends\n"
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
         "  --help            show this text\n";
}
