// Recorded plays: a play kept by the recorder in this process is played again by dockrun in another
// one and must end in the same state; a changed input must not; bad files are refused by name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "DockrunSDK/DockrunStageSystem.h"
#include "autopilot/replay/DataVersion.h"
#include "autopilot/replay/Replay.h"
#include "autopilot/replay/ReplayRecorder.h"
#include "autopilot/replay/ReplaySaveFolder.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"

namespace {

// What a finished dockrun left behind: its exit status, or -1 when it did not exit by itself or
// could not be started, and what it printed.
struct RunResult {
  int status;
  std::string out;  // stdout and stderr
};

// Runs dockrun through the shell on the shipped data and waits for it to end. The arguments go
// into the command line as they are, so a caller puts its own single quotes round paths. Stderr is
// folded into stdout because the tests look for refusals and digests in one text.
RunResult Dockrun(const std::string& args) {
  const std::string cmd = std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() + "' --log - " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  // pclose waits for the process and gives its wait status, not its exit code. The -1 for a pipe
  // that never opened does not count as a normal exit in the macros below, so it comes out as -1
  // too.
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The first state digest dockrun printed, as 16 lower-case hex digits, or an empty string when it
// printed none.
std::string DigestIn(const std::string& out) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16}) after");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

// Pads with zeros to 16 digits so that the text can be compared with what DigestIn finds: 0xff
// gives 00000000000000ff. The buffer's 17th byte is the terminator.
std::string Hex(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// The file's bytes unchanged. A file that cannot be opened gives an empty string, which lets the
// killed-process test poll for a recording that does not exist yet.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One play of the shipped game, as dockrun --level N starts it, recorded by the recorder while a
// player's pointer events, keys and pad (axes and buttons) drive it.
struct RecordedPlay {
  std::string digest;
  // The engine's frame count at the end, which must equal the number of frame lines in the file.
  int64_t frames = 0;
  // Set only by the level 1 play; the other levels are not played to a win.
  bool won = false;
};

// The order matters: the start is captured and the recorder attached before the wait for the
// level, so the loading frames are recorded as well. A frame missed here would leave the file
// shorter than the engine's frame count.
RecordedPlay RecordPlay(int level, const std::string& file) {
  test::PlayHarness play(level, {"game_win"});
  ReplayStart start;
  start.data_version = DataVersion(test::GameDataDir());
  start.level = level;
  start.save_files = ReplaySaveFolder::Capture(play.engine().paths().persistent_data);
  ReplayRecorder recorder(file, start);
  recorder.Attach(play.engine());
  EXPECT_TRUE(play.WaitForLevel());
  RecordedPlay out;
  if (level == 1) {
    // The wheel held straight parks the van; then on to the next level and a turn there.
    play.HoldWheel(0, 7);
    play.Release();
    EXPECT_TRUE(play.WaitForPanel("victory_panel", 15));
    // Exactly one win message: none means the van was not parked, two would mean the win was
    // reported twice.
    out.won = play.CountSent("game_win") == 1;
    // Going on through the panel makes this one recording span a change of level.
    play.Press("victory_panel", "btn_next");
    EXPECT_TRUE(play.WaitForLevel());
    play.Drive(90, 2);
  } else {
    // The keys: a turn with the throttle held, then let go; the gear key tapped between two frames.
    engine::Input& input = play.engine().input();
    input.SetAxis("Steering", 0.5f);
    input.SetButton("Drive", true);
    play.Wait(1.5);
    input.SetAxis("Steering", 0);
    input.SetButton("Drive", false);
    play.Wait(1);
    // No frame is stepped between these two calls, so the button is already up when the next frame
    // reads it. The recording has to keep the press itself, not just the held state.
    input.SetButton("Gear", true);
    input.SetButton("Gear", false);
    play.Wait(0.5);
    // The gear button back to drive, then a finger turning the wheel by its rim.
    play.SwitchGear();
    play.Drive(60, 2);
    play.Wait(1);
  }
  // No frame may be stepped between here and the digest below: the end line's digest and the one
  // returned are compared and must describe the same state.
  recorder.Finish(play.engine());
  out.digest = Hex(play.engine().StateDigest());
  out.frames = play.engine().clock().frame_count();
  // The override is static and outlives this play, so it is cleared before the next one in this
  // process.
  DockrunStageSystem::start_level_override = 0;
  return out;
}

TEST(Replay, PlaysOfThreeLevelsReplayedInAnotherProcessEndInTheSameStateAndAChangedInputDiverges) {
  test::TempDir dir;
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string file = dir.File("level" + std::to_string(level) + ".replay");
    const RecordedPlay play = RecordPlay(level, file);
    if (level == 1) {
      EXPECT_TRUE(play.won) << "the wheel held straight parks the van on the first level";
    }
    const Replay kept = Replay::Read(file);
    ASSERT_EQ(static_cast<int64_t>(kept.frames.size()), play.frames);
    ASSERT_TRUE(kept.end);
    EXPECT_EQ(Hex(kept.end->digest), play.digest);

    // Each run gets a save folder of its own, since a replay is refused when the folder already
    // holds files.
    const RunResult again = Dockrun("--headless --digest --replay '" + file + "' --save-dir '" + dir.File("again" + std::to_string(level)) + "'");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(DigestIn(again.out), play.digest) << again.out;
    EXPECT_NE(again.out.find("reached its recorded state digest"), std::string::npos) << again.out;

    // The same play with its first touch somewhere else on the screen.
    std::string text = ReadText(file);
    // A press is written as down:finger@X,Y. Only X is replaced, up to the comma: down:0@540,300
    // would become down:0@20,300, and the rest of the file stays as recorded.
    const size_t down = text.find(" down:0@");
    ASSERT_NE(down, std::string::npos);
    const size_t comma = text.find(',', down);
    text.replace(down, comma - down, " down:0@20");
    const std::string changed = dir.File("changed" + std::to_string(level) + ".replay");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // dockrun opens it.
    std::ofstream(changed) << text;
    const RunResult other = Dockrun("--headless --digest --replay '" + changed + "' --save-dir '" + dir.File("other" + std::to_string(level)) + "'");
    // Status 3 tells a replay that ran but ended in another state from one that was refused, which
    // exits with 1.
    EXPECT_EQ(other.status, 3) << other.out;
    EXPECT_NE(DigestIn(other.out), play.digest) << other.out;
    EXPECT_NE(other.out.find("replay '" + changed + "' diverged: recorded state digest " + play.digest), std::string::npos) << other.out;
  }
}

// dockrun --record leaves a readable replay however it ends: killed mid-run, the frames it wrote play
// again; ended normally, the replay is checked against the recorded digest.
TEST(Replay, ARecordingOfAKilledProcessPlaysUpToItsLastWholeFrame) {
  test::TempDir dir;
  const std::string file = dir.File("killed.replay");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Named strings, because the pointers handed to execl must stay valid until the new program
    // takes over.
    const std::string data = test::GameDataDir(), save = dir.File("save");
    execl(DOCKRUN_BINARY, DOCKRUN_BINARY, "--data", data.c_str(), "--log", "-", "--headless", "--save-dir", save.c_str(),
          "--record", file.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which would otherwise run or print twice.
    _exit(127);
  }
  // An open-ended run keeps real time: wait for a few dozen frames, however busy the machine is.
  const auto lines = [&] {
    const std::string text = ReadText(file);
    return std::count(text.begin(), text.end(), '\n');
  };
  // Waits at most 200 times 50 ms, ten seconds. Forty lines leave room for the header lines above
  // the 30 frames expected below.
  for (int i = 0; i < 200 && lines() < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // SIGKILL cannot be caught, so the recorder has no chance to write its end line.
  kill(child, SIGKILL);
  int status = 0;
  // Once the child is reaped nothing writes to the file any more, so the reads below see the same
  // bytes.
  waitpid(child, &status, 0);
  const Replay kept = Replay::Read(file);
  EXPECT_GE(kept.frames.size(), 30u);
  EXPECT_FALSE(kept.end);
  const RunResult again = Dockrun("--headless --digest --replay '" + file + "' --save-dir '" + dir.File("again") + "'");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("after " + std::to_string(kept.frames.size()) + " frames"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("no recorded digest to compare"), std::string::npos) << again.out;

  // A recording cut inside a line keeps the frames before it.
  std::string text = ReadText(file);
  text.resize(text.rfind('\n') + 1);  // whole lines only, whenever the kill came
  // Keeps four characters from the last frame line's start: the newline before it, the f, the
  // space and the first digit. A last line "f 57" becomes "f 5" with no newline, and the parser
  // must drop it as cut short rather than complain about the frame number.
  text.resize(text.rfind("\nf ") + 4);
  const Replay cut = Replay::Parse(text, "cut.replay");
  EXPECT_TRUE(cut.cut_short);
  EXPECT_EQ(cut.frames.size(), kept.frames.size() - 1);
}

TEST(Replay, AReplayFromOtherDataOrAnUnsafeStartIsRefusedNamingTheFile) {
  test::TempDir dir;
  const std::string here = DataVersion(test::GameDataDir());
  const std::string other = dir.File("other.replay");
  std::ofstream(other) << "dockrun-replay 1\ndata 0123456789abcdef\nseed 0\nf 1\n";
  const RunResult refused = Dockrun("--headless --replay '" + other + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("replay '" + other + "' was recorded on data version 0123456789abcdef, and this build's data"),
            std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("is version " + here), std::string::npos) << refused.out;

  // A replay never plays over a player's save.
  const std::string good = dir.File("good.replay");
  // The same minimal replay with the current data version, so that only the save folder can be the
  // cause of the refusal.
  std::ofstream(good) << "dockrun-replay 1\ndata " << here << "\nseed 0\nf 1\n";
  std::filesystem::create_directories(dir.File("save/Save"));
  std::ofstream(dir.File("save/Save/dockrun_game_data")) << "progress";
  const RunResult kept = Dockrun("--headless --replay '" + good + "' --save-dir '" + dir.File("save") + "'");
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.out.find("'" + dir.File("save") + "' holds files"), std::string::npos) << kept.out;
  EXPECT_EQ(ReadText(dir.File("save/Save/dockrun_game_data")), "progress");

  // The seed is part of the recording. This clash is an error of the command line, with status 2,
  // not of the file.
  const RunResult mixed = Dockrun("--headless --replay '" + good + "' --seed 3");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.out.find("--seed cannot go with it"), std::string::npos) << mixed.out;
}

TEST(Replay, AMalformedFileIsAnErrorNamingTheLineAndField) {
  const std::string head = "dockrun-replay 1\ndata v1\nseed 0\n";
  struct Case {
    std::string text;
    // A part of the message; some cases leave out the line number.
    const char* error;
  } cases[] = {
      {"", "replay 'bad.replay' is empty"},
      {"replay 1\n", "line 1, field 1 'replay': not a dockrun replay"},
      {"dockrun-replay 2\n", "line 1, field 2 '2': replay format 2 is not the one this build reads (1)"},
      {"dockrun-replay 1\nseed 0\nf 1\n", "line 3, field 1 'f': the first frame comes before the data line"},
      {"dockrun-replay 1\ndata v1\n", "replay 'bad.replay' has no seed line"},
      {head + "seed x\n", "line 4, field 2 'x': 'x' is not a whole number"},
      {head + "f 1\nf 3\n", "line 5, field 2 '3': expected frame 2"},
      {head + "f 1 dt=fast\n", "line 4, field 3 'dt=fast': 'fast' is not a finite number"},
      {head + "f 1 dt=-1\n", "field 3 'dt=-1': a frame's time is negative"},
      {head + "f 1 axis:Steering=nan\n", "field 3 'axis:Steering=nan': 'nan' is not a finite number"},
      {head + "f 1 button:Gear=sideways\n", "field 3 'button:Gear=sideways': a button is down, up, press or press-up"},
      {head + "f 1 down:0@12\n", "field 3 'down:0@12': expected a position X,Y"},
      {head + "f 1 down:a@1,2\n", "field 3 'down:a@1,2': 'a' is not a whole number"},
      {head + "f 1 screen=0x960\n", "field 3 'screen=0x960': a screen side is outside 1..16384 pixels"},
      {head + "f 1 jump\n", "line 4, field 3 'jump': not a frame field"},
      {head + "f 1\nseed 2\n", "line 5, field 1 'seed': a start line after the first frame"},
      {head + "f 1\nend 2 00000000000000ff\n", "line 5, field 2 '2': the file holds 1 frames"},
      {head + "f 1\nend 1 00000000000000ff\nf 2\n", "line 6, field 1 'f': a line after the end line"},
      {head + "save-file ../../.bashrc ZWNobw==\n", "field 2 '../../.bashrc': a save file's path must stay inside the save folder"},
      {head + "save-file /etc/passwd ZWNobw==\n", "a save file's path must stay inside the save folder"},
      {head + "save-file Save/x ***\n", "line 4, field 3 '***': not Base64"},
      {head + "truck red%2\n", "field 2 'red%2': a '%' escape is cut short"},
      {head + "level 0\n", "field 2 '0': a level number starts at 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Replay::Parse(c.text, "bad.replay");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // rfind from position 0 matches only at the start, so each message must open with the file's
      // name.
      EXPECT_EQ(std::string(e.what()).rfind("replay 'bad.replay' ", 0), 0u) << e.what();
    }
  }
}

TEST(Replay, EveryFieldReadsBackAsWritten) {
  ReplayStart start;
  // The largest unsigned 64-bit value, which a signed reading could not hold.
  start.seed = 18446744073709551615ull;
  start.data_version = "9e1693b19d000d8d";
  start.level = 12;
  // Spaces, a colon and a percent sign, the last being the format's own escape character.
  start.truck = "red truck: 50% off";
  start.controls = true;
  start.scene = "scenes/test_course.json";
  // The literal is split because a hex escape would take the following abc as more digits. The
  // explicit length of 8 carries the text past its newline and through the NUL, where a plain C
  // string would end.
  start.save_files = {{"Save/dockrun_game_data", std::string("\xef\xbb\xbf" "abc\n\0z", 8)}, {"device_id", "d"}};
  ReplayFrame f;
  // Not quite 0.3 as a double: it takes 17 significant digits to read back equal.
  f.seconds = 0.1 + 0.2;
  f.screen = std::pair{1170, 2532};
  f.paused = true;
  // The second name holds a space and an equals sign, the characters that separate fields and
  // values on a frame line.
  f.axes = {{"Steering", -0.333333343f}, {"left stick=x", 1e-7f}};
  // The four combinations of down and pressed, matching the four words the parser accepts for a
  // button.
  f.buttons = {{"Gear", false, true}, {"Drive", true, false}, {"Fire", true, true}, {"Back", false, false}};
  f.events = {{engine::PointerEvent::Type::Down, 3, {12.25f, -0.1f}}, {engine::PointerEvent::Type::Move, 3, {1e6f, 7}},
              {engine::PointerEvent::Type::Up, 0, {0, 1919.999f}}};
  // The second frame is empty, and the end line's count of 2 must agree with the frame lines
  // before it.
  const std::string text = Replay::HeaderText(start) + Replay::FrameLine(1, f) + Replay::FrameLine(2, {}) + Replay::EndLine({2, 0xfedcba9876543210ull});
  const Replay r = Replay::Parse(text, "round.replay");
  EXPECT_EQ(r.start.seed, start.seed);
  EXPECT_EQ(r.start.data_version, start.data_version);
  EXPECT_EQ(r.start.level, 12);
  EXPECT_EQ(r.start.truck, start.truck);
  EXPECT_TRUE(r.start.controls);
  EXPECT_EQ(r.start.scene, start.scene);
  ASSERT_EQ(r.start.save_files.size(), 2u);
  EXPECT_EQ(r.start.save_files[0].bytes, start.save_files[0].bytes);
  EXPECT_EQ(r.start.save_files[1].path, "device_id");
  ASSERT_EQ(r.frames.size(), 2u);
  const ReplayFrame& g = r.frames[0];
  EXPECT_EQ(g.seconds, f.seconds) << "exact, not rounded";
  EXPECT_EQ(g.screen, f.screen);
  EXPECT_EQ(g.paused, f.paused);
  EXPECT_EQ(g.axes, f.axes);
  ASSERT_EQ(g.buttons.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g.buttons[i].name, f.buttons[i].name);
    EXPECT_EQ(g.buttons[i].down, f.buttons[i].down);
    EXPECT_EQ(g.buttons[i].pressed, f.buttons[i].pressed);
  }
  ASSERT_EQ(g.events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.events[i].type, f.events[i].type);
    EXPECT_EQ(g.events[i].finger_id, f.events[i].finger_id);
    EXPECT_EQ(g.events[i].position.x, f.events[i].position.x);
    EXPECT_EQ(g.events[i].position.y, f.events[i].position.y);
  }
  // A frame line with no dt field reads back without a time of its own.
  EXPECT_FALSE(r.frames[1].seconds);
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->digest, 0xfedcba9876543210ull);
}

}  // namespace
