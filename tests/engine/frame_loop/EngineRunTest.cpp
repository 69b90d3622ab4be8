/*
 * Checks the engine as a whole, from the finished program down to its frame hooks. The first tests
 * start the dockrun binary as a separate process and compare its printed digest or its sound file
 * between runs, so that state left in memory cannot help two runs agree. Option errors are checked
 * in-process through ParseCommandLine. The remaining tests use an engine inside the test to check
 * hook order, the handling of the log file, and how the test data folders are found.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/frame_loop/Engine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

namespace {
// status is what pclose reports, which is a wait status and not the bare exit code. Zero means a
// normal exit with code 0; popen failing gives -1.
struct RunResult {
  int status;
  std::string out;
};

// The command goes through a shell and args is inserted unquoted, so paths in it must not contain
// spaces. Error output is discarded; out holds standard output alone.
RunResult RunDockrun(const std::string& args) {
  const std::string cmd = std::string(DOCKRUN_BINARY) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // fgets stops at a newline or a full buffer. A line longer than 511 characters arrives in
  // pieces, which the loop joins again.
  std::array<char, 512> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = p ? pclose(p) : -1;
  return {status, out};
}

// Gives an empty string when no digest line is found. The pattern names 600 frames, so a run with
// another --frames value would count as having no digest.
std::string Digest(const std::string& out) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16}) after 600 frames");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

TEST(Dockrun, TwoHeadlessProcessesWithTheSameSeedReachTheSameState) {
  // Separate folders, so that the second run does not start from what the first one saved.
  test::TempDir a, b;
  const auto r1 = RunDockrun("--headless --frames 600 --seed 7 --digest --save-dir " + a.path());
  const auto r2 = RunDockrun("--headless --frames 600 --seed 7 --digest --save-dir " + b.path());
  const auto r3 = RunDockrun("--headless --frames 600 --seed 8 --digest --save-dir " + b.path());
  ASSERT_EQ(r1.status, 0) << r1.out;
  // Two missing digests would compare as equal, so the first has to be shown to exist before the
  // comparison means anything.
  ASSERT_FALSE(Digest(r1.out).empty()) << r1.out;
  EXPECT_EQ(Digest(r1.out), Digest(r2.out));
  EXPECT_NE(Digest(r1.out), Digest(r3.out)) << "the digest must see what the seed changes";
  EXPECT_TRUE(std::filesystem::exists(a.File("dockrun.log")));
  // Generated levels as well: a fresh install's levels are drawn from the run's seed.
  test::TempDir c, d;
  const auto g1 = RunDockrun("--headless --frames 600 --seed 7 --digest --level 26 --save-dir " + c.path());
  const auto g2 = RunDockrun("--headless --frames 600 --seed 7 --digest --level 26 --save-dir " + d.path());
  // The same guard as above, needed again because these are new processes.
  ASSERT_FALSE(Digest(g1.out).empty()) << g1.out;
  EXPECT_EQ(Digest(g1.out), Digest(g2.out));
}

// A level's sound mixed at game time is the same, byte for byte, in two runs of the same seed.
TEST(Dockrun, TwoHeadlessRunsWithTheSameSeedMixTheSameSound) {
  test::TempDir a, b;
  std::string mixed[2];
  for (int i = 0; i < 2; ++i) {
    // Gives the two runs different folders, so neither the saved state nor the sound file of one
    // can reach the other.
    const test::TempDir& dir = i ? b : a;
    const auto run = RunDockrun("--headless --autopilot --levels 1 --seed 7 --log - --save-dir " + dir.path() +
                                " --audio-out " + dir.File("level_1.wav"));
    ASSERT_EQ(run.status, 0) << run.out;
    mixed[i] = engine::Files::ReadAll(dir.File("level_1.wav"));
  }
  // The bound comes to 882,044 bytes: 44100 sound frames a second of four bytes each for five
  // seconds, plus 44. It keeps two equally empty files from passing as equal mixes.
  EXPECT_GT(mixed[0].size(), 44u + 4u * 44100u * 5u) << "at least the five seconds of a level";
  // Written as a plain truth check because EXPECT_EQ would print both files' binary content on
  // failure.
  EXPECT_TRUE(mixed[0] == mixed[1]) << "the two runs' mixes differ";
}

TEST(Dockrun, BadArgumentsAreNamedAndHelpIsShown) {
  const auto bad = RunDockrun("--frames lots");
  EXPECT_NE(bad.status, 0);
  // The help text has to go to standard output, as RunDockrun throws the error output away.
  EXPECT_NE(RunDockrun("--help").out.find("--save-dir DIR"), std::string::npos);
  // Covers malformed values, values out of range, missing values, and options that need or exclude
  // one another. The limits are tried from both sides: 0 lies below the first level, 20001 above
  // the last. Naming the first level twice is an error even where both agree, as with "2-4" and
  // "2".
  struct Case {
    // Holds the arguments alone, without the program's name in front.
    std::vector<std::string> args;
    const char* error;
  } cases[] = {{{"--frames", "-3"}, "invalid value '-3' for --frames"},
               {{"--seed"}, "missing value for --seed"},
               {{"--fly"}, "unknown option '--fly'"},
               {{"--size", "540"}, "invalid value '540' for --size"},
               {{"--size", "0x960"}, "invalid value '0x960' for --size"},
               {{"--screenshot"}, "missing value for --screenshot"},
               {{"--truck"}, "missing value for --truck"},
               {{"--gallery"}, "missing value for --gallery"},
               {{"--level", "0"}, "invalid value '0' for --level"},
               {{"--level", "two"}, "invalid value 'two' for --level"},
               {{"--level", "2147483647"}, "invalid value '2147483647' for --level (levels go from 1 to 20000)"},
               {{"--autopilot", "--levels", "1-20001"}, "invalid value '1-20001' for --levels"},
               {{"--record-routes"}, "missing value for --record-routes"},
               {{"--autopilot", "--levels", "5-2"}, "the last level comes before the first"},
               {{"--autopilot", "--levels", "0-3"}, "invalid value '0-3' for --levels"},
               {{"--autopilot", "--levels", "1-"}, "invalid value '1-' for --levels"},
               {{"--levels", "1-3"}, "--levels needs --autopilot"},
               {{"--level-shots", "d"}, "--level-shots needs --autopilot"},
               {{"--autopilot", "--levels", "2-4", "--level", "2"}, "--levels and --level both name the first level"},
               {{"--autopilot", "--replay", "r"}, "--autopilot cannot go with --replay"},
               {{"--autopilot", "--soak"}, "--soak needs --autopilot and --levels"},
               {{"--audio-out"}, "missing value for --audio-out"},
               {{"--audio", "--audio-out", "mix.wav"}, "--audio and --audio-out cannot go together"}};
  // A case passes if the message contains the given text, so a row may leave out the tail of a
  // long message. An argument list that parses without an exception is reported as a failure
  // naming the error that was expected.
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << c.error;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // Several options together, to show that each value ends up in its own field and none swallows
  // the next option.
  const CommandLine cl = ParseCommandLine({"--headless", "--frames", "5", "--seed", "99", "--data", "d", "--save-dir", "s"});
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.frames, 5);
  EXPECT_EQ(cl.seed, 99u);
  EXPECT_EQ(cl.data_dir, "d");
  EXPECT_EQ(cl.save_dir, "s");
  const CommandLine shot = ParseCommandLine({"--size", "720x1280", "--screenshot", "f.png", "--scene", "render_test"});
  EXPECT_EQ(shot.width, 720);
  EXPECT_EQ(shot.height, 1280);
  EXPECT_EQ(shot.screenshot, "f.png");
  EXPECT_EQ(shot.scene, "render_test");
  EXPECT_EQ(ParseCommandLine({"--scene", "scenes/test_course.json", "--truck", "truck_van"}).truck, "truck_van");
  EXPECT_EQ(ParseCommandLine({"--level", "12"}).level, 12);
  EXPECT_EQ(ParseCommandLine({"--gallery", "pictures"}).gallery, "pictures");
  // 0 can stand for "no level given" because the parser refuses it as an explicit value.
  EXPECT_EQ(ParseCommandLine({}).level, 0) << "the saved level";
  EXPECT_EQ(ParseCommandLine({"--record-routes", "routes"}).record_routes, "routes");
  EXPECT_EQ(ParseCommandLine({}).record_routes, "") << "no recording";
  const CommandLine pilot = ParseCommandLine({"--autopilot", "--levels", "3-20", "--level-shots", "shots", "--save-dir", "s"});
  EXPECT_TRUE(pilot.autopilot);
  EXPECT_EQ(pilot.levels_first, 3);
  EXPECT_EQ(pilot.levels_last, 20);
  EXPECT_EQ(pilot.level_shots, "shots");
  EXPECT_EQ(pilot.save_dir, "s") << "a range composes with the other options";
  // A single number serves as a range of one, with 7 as its last level too.
  EXPECT_EQ(ParseCommandLine({"--autopilot", "--levels", "7"}).levels_last, 7) << "one level";
}

TEST(Engine, ServiceHooksRunAtTheirPhaseOncePerFixedStep) {
  test::TestEngine engine;
  std::vector<std::string> seen;
  engine::FrameHooks& hooks = engine->hooks();
  // The token returned is what removes the hook again, through Reset further down, so it has to be
  // kept.
  engine::HookToken sim = hooks.Add(engine::FramePhase::Simulation, 1000, [&] { seen.push_back("sim"); });
  engine::HookToken render = hooks.Add(engine::FramePhase::Render, 1000, [&] { seen.push_back("render"); });
  engine::HookToken after = hooks.Add(engine::FramePhase::AfterRoutines, 1000, [&] { seen.push_back("after"); });
  // FrameStart sees the frame's input already taken, before anything has acted on it.
  engine::HookToken start = hooks.Add(engine::FramePhase::FrameStart, 1000, [&] {
    seen.push_back("start " + std::to_string(engine->input().frame_events().size()));
  });
  // Pushed before the first frame. That frame reports one event and the next none, so events last
  // for a single frame.
  engine->input().Push({engine::PointerEvent::Type::Down, 0, {5, 5}});
  engine->StepFrames(2);
  // "sim" is absent from the first frame because 1/60 s is less than a fixed step of 0.02 s. The
  // second frame has 0.033 s to its account and runs one.
  EXPECT_EQ(seen, (std::vector<std::string>{"start 1", "after", "render", "start 0", "sim", "after", "render"}));
  // With the start and render hooks removed, the third frame should log just "sim" and "after": by
  // 0.05 s a second fixed step has fallen due.
  start.Reset();
  render.Reset();
  seen.clear();
  test::LogCapture log;
  // An exception from a hook must not come out of StepFrame. It is turned into an error line in
  // the log, and the phases before it have run as usual.
  engine::HookToken broken = hooks.Add(engine::FramePhase::EndOfFrame, 1000, [] { throw std::runtime_error("service broke"); });
  engine->StepFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"sim", "after"}));
  EXPECT_TRUE(log.Contains("service broke", engine::Log::Level::Error));
}

// The log in the persistent folder is the game's own file: a link planted in its place is not
// written through (the file it points at keeps its content) and a FIFO does not hold the start-up
// waiting for a reader; the game runs on without a log file and says why.
TEST(Engine, TheLogInThePersistentFolderIsNeitherWrittenThroughALinkNorWaitedOn) {
  test::TempDir outside;
  const std::string planted = outside.File("planted");
  for (const test::Planted kind : test::kPlantedKinds) {
    SCOPED_TRACE(test::Title(kind));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything is planted. It is written anew for each kind, so damage in one round does not carry
    // over.
    std::ofstream(planted) << "kept";
    // A new folder per round leaves the log's path free for the next thing to be planted there.
    test::TempDir save;
    const std::string log_path = save.File("dockrun.log");
    test::Plant(kind, log_path, planted);
    // Has to exist before the engine does, since the warning is raised while the engine starts.
    test::LogCapture log;
    engine::EngineOptions options;
    options.data_dir = test::GameDataDir();
    options.save_dir = save.path();
    {
      // The inner scope ends the engine before the planted file is read, so whatever it writes
      // while shutting down is covered by the check.
      engine::Engine engine(options);
      engine.StepFrame();
    }
    std::ifstream in(planted);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    // A warning and not an error: the engine has started and stepped a frame without its log file.
    EXPECT_TRUE(log.Contains("cannot write file '" + log_path + "'", engine::Log::Level::Warning));
  }
}

// The tests' data folders: the environment's, else the source tree's, so that a test binary runs
// without CTest too; a folder that is not there is named, rather than failing the tests one by one.
TEST(TestDataFolders, ComeFromTheEnvironmentElseTheSourceTreeAndAMissingOneIsNamed) {
  // set is kept apart from value because a variable that is set but empty has to be restored as
  // such, not removed.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"DOCKRUN_DATA_DIR", "", false}, {"DOCKRUN_TEST_DATA_DIR", "", false}};
  // The text is copied because the pointer from getenv may no longer be valid once the environment
  // is changed below.
  for (Saved& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;
  // Both are removed first, so the two checks that follow exercise the fallback to the source tree
  // even when the tests were started with the variables set.
  unsetenv("DOCKRUN_DATA_DIR");
  unsetenv("DOCKRUN_TEST_DATA_DIR");
  EXPECT_TRUE(std::filesystem::exists(test::GameDataDir() + "/scenes/startup.json"));
  EXPECT_TRUE(std::filesystem::exists(test::TestDataDir() + "/catalogue/boot.json"));
  setenv("DOCKRUN_TEST_DATA_DIR", "/nonexistent/dockrun-tests", 1);
  try {
    (void)test::TestDataDir();
    ADD_FAILURE() << "a missing folder was accepted";
  } catch (const std::runtime_error& e) {
    // The whole message is compared: it has to name the folder and also the variable it came from,
    // so that a wrong setting can be traced.
    EXPECT_STREQ(e.what(), "data folder '/nonexistent/dockrun-tests' not found (from DOCKRUN_TEST_DATA_DIR)");
  }
  // The environment belongs to the whole process, so tests that run later in the same binary would
  // otherwise look for their data in the missing folder.
  for (const Saved& s : saved) {
    if (s.set)
      setenv(s.name, s.value.c_str(), 1);
    else
      unsetenv(s.name);
  }
}
}  // namespace
