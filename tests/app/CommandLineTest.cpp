// Every option of dockrun either works in each mode it is accepted in, or is refused there naming
// it: the window or headless game, a scene, the autopilot (on its own or over a range of levels, a
// soak run among them), a replay and the gallery.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "replay/Replay.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestEngine.h"

namespace {

// One command line that must be refused. The error text is matched as a part of the message, so a
// row can quote the whole sentence or just the end that names the option.
struct Refusal {
  std::vector<std::string> args;
  // Left empty, the parser itself must refuse the arguments. With a value, parsing must succeed,
  // and the refusal must come from the check for that mode alone: true for a window run, false for
  // a headless one.
  std::optional<bool> windowed;  // set: refused only once the run knows whether it has a window
  const char* error;
};

// The row that opens a group often quotes the full reason, and the rows after it just the part
// naming their own option. For example, "--gallery g --log f" needs "--log cannot go with it" in
// its message, so an error that blames another option fails the row. When a mode starts or stops
// taking an option, move the combination between this table and the accepted ones below.
const Refusal kRefusals[] = {
    // The gallery draws every level offscreen from fresh saves of its own: only the data and the size count.
    {{"--gallery", "g", "--frames", "5"}, {}, "--gallery draws every level offscreen from fresh saves of its own: --frames cannot go with it"},
    {{"--gallery", "g", "--save-dir", "s"}, {}, "--save-dir cannot go with it"},
    {{"--gallery", "g", "--log", "f"}, {}, "--log cannot go with it"},
    {{"--gallery", "g", "--seed", "3"}, {}, "--seed cannot go with it"},
    {{"--gallery", "g", "--digest"}, {}, "--digest cannot go with it"},
    {{"--gallery", "g", "--frame-digests"}, {}, "--frame-digests cannot go with it"},
    {{"--gallery", "g", "--state-at", "3"}, {}, "--state-at cannot go with it"},
    {{"--gallery", "g", "--audio"}, {}, "--audio cannot go with it"},
    {{"--gallery", "g", "--screenshot", "f.png"}, {}, "--screenshot cannot go with it"},
    {{"--gallery", "g", "--scene", "render_test"}, {}, "--scene cannot go with it"},
    {{"--gallery", "g", "--level", "3"}, {}, "--level cannot go with it"},
    {{"--gallery", "g", "--record-routes", "r"}, {}, "--record-routes cannot go with it"},
    {{"--gallery", "g", "--record", "f"}, {}, "--record cannot go with it"},
    {{"--gallery", "g", "--replay", "f"}, {}, "--replay cannot go with it"},
    {{"--gallery", "g", "--autopilot"}, {}, "--autopilot cannot go with it"},
    // A replay brings its start and its input.
    {{"--replay", "f", "--seed", "3"}, {}, "--replay takes the seed and the start from its file: --seed cannot go with it"},
    {{"--replay", "f", "--level", "3"}, {}, "--level cannot go with it"},
    {{"--replay", "f", "--scene", "render_test"}, {}, "--scene cannot go with it"},
    {{"--replay", "f", "--truck", "t"}, {}, "--truck cannot go with it"},
    {{"--replay", "f", "--controls"}, {}, "--controls cannot go with it"},
    {{"--replay", "f", "--record", "g"}, {}, "--record cannot go with it"},
    {{"--replay", "f", "--screenshot", "s.png"}, {}, "--screenshot cannot go with it"},
    {{"--replay", "f", "--autopilot"}, {}, "--autopilot cannot go with --replay"},
    {{"--replay", "f", "--size", "720x1280"}, false, "a headless replay plays at the screen size it was recorded at: --size sizes only a window"},
    // The autopilot plays the game's own levels through the on-screen controls.
    {{"--autopilot", "--scene", "render_test"}, {}, "--autopilot plays the game's levels through the on-screen controls: --scene cannot go with it"},
    {{"--autopilot", "--truck", "t"}, {}, "--truck cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--controls"}, {}, "--controls cannot go with it"},
    {{"--autopilot", "--screenshot", "s.png"}, {}, "--screenshot cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--screenshot", "s.png"}, {}, "--screenshot cannot go with it"},
    {{"--autopilot", "--levels", "2-4", "--level", "2"}, {}, "--levels and --level both name the first level"},
    {{"--autopilot", "--level-shots", "d"}, true, "--level-shots draws offscreen, which a window run leaves no room for"},
    {{"--autopilot", "--soak"}, {}, "--soak needs --autopilot and --levels"},
    {{"--levels", "1-3"}, {}, "--levels needs --autopilot"},
    {{"--level-shots", "d"}, {}, "--level-shots needs --autopilot"},
    // Simulated players: each plays in a dockrun of its own from a fresh save.
    {{"--skill", "novice"}, {}, "--skill needs --autopilot"},
    {{"--autopilot", "--players", "3"}, {}, "--players needs --levels"},
    {{"--autopilot", "--player", "2"}, {}, "--player needs --levels"},
    {{"--autopilot", "--levels", "1-2", "--players", "0"}, {}, "invalid value '0' for --players"},
    {{"--autopilot", "--levels", "1-2", "--jobs", "2"}, {}, "--jobs needs --players"},
    {{"--autopilot", "--levels", "1-2", "--players-json", "f"}, {}, "--players-json needs --players"},
    {{"--autopilot", "--levels", "1-2", "--players", "3", "--record", "f"}, {},
     "--players plays each player in a dockrun of its own from a fresh save: --record cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--players", "3", "--save-dir", "s"}, {}, "--save-dir cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--players", "3", "--frame-digests"}, {}, "--frame-digests cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--players", "3", "--player", "1"}, {}, "--player cannot go with it"},
    {{"--autopilot", "--levels", "1-2", "--player", "1", "--soak"}, {}, "--player cannot go with --soak"},
    // A scene starts in place of the game's levels.
    {{"--scene", "render_test", "--level", "3"}, {}, "--scene starts a scene in place of the game's levels: --level cannot go with it"},
    {{"--scene", "scenes/test_course.json", "--record-routes", "r"}, {}, "--record-routes cannot go with it"},
    // The test course's options need a scene (that holds the test course).
    {{"--truck", "t"}, {}, "--truck sets up the test course: it needs --scene"},
    {{"--controls", "--headless"}, {}, "--controls sets up the test course: it needs --scene"},
    {{"--log-ways"}, {}, "--log-ways needs --autopilot"},
    {{"--autopilot", "--levels", "1-2", "--players", "3", "--log-ways"}, {}, "--log-ways cannot go with it"},
    // The workshop edits one level in a scene of its own.
    {{"--edit", "3", "--autopilot"}, {}, "--edit opens a level in the workshop: --autopilot cannot go with it"},
    {{"--edit", "3", "--level", "2"}, {}, "--edit opens a level in the workshop: --level cannot go with it"},
    {{"--edit", "3", "--replay", "f"}, {}, "--replay cannot go with it"},
    {{"--edit", "0"}, {}, "invalid value '0' for --edit"},
    // The generator writes levels into folders and plays none itself.
    {{"--generate-levels", "0", "--stage", "s", "--out", "o"}, {}, "invalid value '0' for --generate-levels"},
    {{"--generate-levels", "many", "--stage", "s", "--out", "o"}, {}, "invalid value 'many' for --generate-levels"},
    {{"--generate-levels", "2", "--out", "o"}, {}, "--generate-levels needs --stage NAME"},
    {{"--generate-levels", "2", "--stage", "s"}, {}, "--generate-levels needs --out DIR"},
    {{"--stage", "s"}, {}, "--stage goes with --generate-levels"},
    {{"--generate-levels", "2", "--stage", "s", "--out", "o", "--autopilot"}, {}, "--autopilot cannot go with it"},
    {{"--append-levels", "o", "--level", "3"}, {}, "--level cannot go with it"},
    {{"--driving-lines", "f"}, {}, "--driving-lines goes with --append-levels"},
#if DOCKRUN_DEBUG_TOOLS
    {{"--gallery", "g", "--debug-taps"}, {}, "--debug-taps cannot go with it"},
    {{"--replay", "f", "--debug-taps"}, {}, "--replay plays the input its file holds: --debug-taps cannot go with it"},
    {{"--autopilot", "--debug-taps"}, {}, "--autopilot plays the game's levels through the on-screen controls: --debug-taps cannot go with it"},
    {{"--scene", "render_test", "--debug-taps"}, {}, "--scene starts a scene in place of the game's levels: --debug-taps cannot go with it"},
#endif
};

// Combinations each mode takes, window and headless.
const std::vector<std::string> kAccepted[] = {
    {"--headless", "--frames", "5", "--seed", "3", "--level", "2", "--digest", "--audio", "--size", "720x1280", "--record", "f",
     "--record-routes", "r", "--save-dir", "s", "--log", "-", "--data", "d"},
    {"--screenshot", "s.png", "--frames", "3", "--digest", "--record", "f", "--size", "100x200", "--level", "4"},
    {"--scene", "scenes/test_course.json", "--truck", "t", "--controls", "--record", "f", "--digest", "--seed", "2", "--frames", "9"},
    {"--scene", "scenes/startup.json", "--level", "3", "--record-routes", "r"},
    {"--edit", "3", "--screenshot", "s.png", "--frames", "3", "--size", "1280x800", "--data", "d", "--log", "-"},
    {"--autopilot", "--level", "3", "--record", "f", "--digest", "--record-routes", "r", "--seed", "4", "--frames", "7", "--size", "720x1280"},
    {"--autopilot", "--levels", "1-2", "--soak", "--record", "f", "--digest", "--level-shots", "d", "--size", "720x1280", "--headless",
     "--record-routes", "r", "--save-dir", "s", "--audio"},
    {"--autopilot", "--levels", "1-20", "--skill", "novice", "--players", "20", "--jobs", "6", "--players-json", "p.json", "--seed",
     "5", "--size", "720x1280", "--data", "d", "--headless"},
    {"--autopilot", "--levels", "4", "--skill", "casual", "--player", "7", "--seed", "5", "--record", "f", "--digest", "--save-dir", "s"},
    {"--replay", "f", "--headless", "--frames", "5", "--digest", "--save-dir", "s", "--log", "-", "--record-routes", "r", "--audio",
     "--frame-digests", "--state-at", "4"},
    {"--autopilot", "--levels", "1-2", "--frame-digests", "--state-at", "100"},
    {"--gallery", "g", "--data", "d", "--size", "270x480", "--headless"},
    {"--generate-levels", "3", "--stage", "stage_port", "--out", "o", "--seed", "4", "--jobs", "2", "--data", "d", "--log", "-"},
    {"--append-levels", "o", "--driving-lines", "f", "--data", "d"},
};

// Runs both tables: the first must fail with the right message, the second must pass in both
// modes. Failures inside the loops are recorded without ending them, so one run shows all the rows
// that are wrong.
TEST(CommandLine, EachOptionAModeCannotHonourIsRefusedNamingIt) {
  for (const Refusal& c : kRefusals) {
    // The arguments are joined just for the trace, so a failure shows the command line it belongs
    // to.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    try {
      // For rows with no mode set, this call has to throw; control then goes straight to the catch
      // below.
      const CommandLine cl = ParseCommandLine(c.args);
      // This asks whether a mode is set, not whether it is true: a row holding false still goes in
      // here, and the mode itself is read with *c.windowed.
      if (c.windowed) {
        // The opposite mode comes first and must accept the options. The macro catches a throw by
        // itself, so a refusal in the wrong mode is reported here and cannot pass for the expected
        // one in the catch below. Take "--replay f --size 720x1280" with false: the check with a
        // window must pass, then the headless check must throw.
        EXPECT_NO_THROW(CheckRunOptions(cl, !*c.windowed)) << (*c.windowed ? "headless" : "with a window");
        // Expected to throw, which skips the failure line below.
        CheckRunOptions(cl, *c.windowed);
      }
      // Reached only when nothing above threw, meaning that the options were taken although the
      // row says they must be refused.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // Only std::invalid_argument counts as a refusal. Another exception type is not caught here
      // and fails the test, which also ends the loop before the remaining rows.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  for (const std::vector<std::string>& args : kAccepted) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    // The mode is passed in by the test, not taken from the arguments, so a row that contains
    // --headless is checked with windowed set to true as well.
    for (const bool windowed : {false, true}) {
      try {
        // Parsing sits inside the try too, so a refusal by the parser and one by the mode check
        // are both reported against the row and the mode.
        CheckRunOptions(ParseCommandLine(args), windowed);
      } catch (const std::invalid_argument& e) {
        ADD_FAILURE() << e.what() << (windowed ? " (with a window)" : " (headless)");
      }
    }
  }
}

// A test course's options in a scene without one, found when the scene is there.
TEST(CommandLine, TheTestCourseOptionsInASceneWithoutItAreRefusedNamingTheScene) {
  // Parsing alone cannot find this: --truck together with --scene is an accepted combination
  // above, and whether the scene holds a test course is known once it is loaded. So the real
  // program is run, with stderr joined to stdout so that the message is found on either stream.
  const test::ProcessResult run = test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() +
                                                   "' --log - --headless --frames 2 --scene render_test --truck truck_van 2>&1");
  // The run must end with exit code 1, an orderly refusal, and not carry on without the course.
  EXPECT_EQ(run.status, 1) << run.out;
  // The scene was given by its short name, and the message must name the file it stands for,
  // scenes/render_test.json.
  EXPECT_NE(run.out.find("--truck and --controls set up the test course, and scene 'scenes/render_test.json' has none"),
            std::string::npos)
      << run.out;
}

// A headless run plays on the screen --size asks for, as a window run does (the replay's first frame
// keeps the screen the game saw).
TEST(CommandLine, AHeadlessRunPlaysOnTheScreenSizeAskedFor) {
  // Holds both the save folder and the recording, so the run does not touch a save folder outside
  // the test.
  test::TempDir dir;
  // The recording is how the test sees the screen size from outside the process: the run has no
  // window to measure, but its replay stores the screen with the frames. The paths are quoted for
  // the shell in case the temporary folder contains spaces.
  const test::ProcessResult run =
      test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() + "' --log - --headless --frames 2 --size 720x1280" +
                       " --save-dir '" + dir.File("save") + "' --record '" + dir.File("sized.replay") + "' 2>&1");
  // An assertion and not an expectation, since a failed run may have left no recording to read.
  ASSERT_EQ(run.status, 0) << run.out;
  const Replay kept = Replay::Read(dir.File("sized.replay"));
  // Guards the index below: reading the first element of an empty list would be undefined
  // behaviour.
  ASSERT_FALSE(kept.frames.empty());
  // Width comes first, as in the option: "720x1280" must arrive as the pair (720, 1280), so
  // swapped sides fail too. A headless replay plays at its recorded size and refuses --size, so a
  // wrong value here would carry over into later playback.
  EXPECT_EQ(kept.frames[0].screen, std::pair(720, 1280));
}

}  // namespace
