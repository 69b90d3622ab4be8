// Recorded plays: a play kept by the recorder in this process is played again by dockrun in another
// one and must end in the same state; a changed input must not; bad files are refused by name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "DockrunSDK/DockrunStageSystem.h"
#include "replay/DataVersion.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplaySaveFolder.h"
#include "engine/frame_loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Base64.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Screen.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

namespace {

using RunResult = test::ProcessResult;  // out: stdout and stderr

// env: assignments for the process's environment ("NAME=value ").
RunResult Dockrun(const std::string& args, const std::string& env = "") {
  return test::RunCommand(env + std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() + "' --log - " + args + " 2>&1");
}

std::string DigestIn(const std::string& out) {
  std::smatch m;
  static const std::regex re("state digest ([0-9a-f]{16}) after");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

std::string Hex(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// The text is refused with an error that begins with the file's name and holds `error`.
void ExpectRefused(const std::string& text, const std::string& error) {
  try {
    Replay::Parse(text, "bad.replay");
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("replay 'bad.replay' ", 0), 0u) << e.what();
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Follows a line of points with the tractor, a finger on the wheel turning it towards the point a
// lookahead ahead (pure pursuit), until the level is finished; false when it never is.
bool FollowWithTheWheel(test::PlayHarness& play, const std::vector<engine::Vector2>& points) {
  constexpr float kLookahead = 5, kWheelPerDegree = 6;  // metres; wheel degrees per degree off course
  const int finished = play.CountSent("game_finish");
  play.HoldWheel(0, 0.05);
  size_t next = 0;
  for (int step = 0; step < 600 && play.CountSent("game_finish") == finished; ++step) {
    const engine::Vector3 at = play.TruckPosition();
    while (next + 1 < points.size() && std::hypot(points[next].x - at.x, points[next].y - at.z) < kLookahead) ++next;
    const float bearing = std::atan2(points[next].x - at.x, points[next].y - at.z) * engine::Mathf::Rad2Deg;
    const float off = std::remainder(bearing - play.TruckHeading(), 360.0f);
    play.TurnWheel(std::clamp(kWheelPerDegree * off, -270.0f, 270.0f));
    play.Wait(0.1);
  }
  play.Release();
  return play.CountSent("game_finish") > finished;
}

// One play of the shipped game from a fresh install, recorded by the recorder while a player wins its
// first three levels: the wheel held straight, then turned along the second level's bend (pointer
// events), then the keys reversing into the third level's bay (a gear key tapped between two frames,
// the drive key held, the steering axis).
struct RecordedPlay {
  std::string digest;
  int64_t frames = 0;
  int wins = 0;
};

RecordedPlay RecordThreeLevels(const std::string& file) {
  test::PlayHarness play(1, {"game_win", "game_finish"});
  ReplayStart start;
  start.data_version = DataVersion(test::GameDataDir());
  start.level = 1;
  start.save_files = ReplaySaveFolder::Capture(play.engine().paths().persistent_data);
  ReplayRecorder recorder(file, start);
  recorder.Attach(play.engine());
  const auto next_level = [&] {
    EXPECT_TRUE(play.WaitForPanel("victory_panel", 15)) << "level " << play.Level();
    play.Press("victory_panel", "btn_next");
    EXPECT_TRUE(play.WaitForLevel());
  };
  EXPECT_TRUE(play.WaitForLevel());
  play.HoldWheel(0, 7);
  play.Release();
  next_level();
  EXPECT_EQ(play.Level(), 2);
  EXPECT_TRUE(FollowWithTheWheel(play, {{-10, -6}, {-9.45f, 0.14f}, {-7.86f, 4}, {-5.31f, 7.31f}, {-2, 9.86f},
                                        {1.86f, 11.45f}, {6, 12}, {10, 12}, {16, 12}}));
  next_level();
  EXPECT_EQ(play.Level(), 3);
  engine::Input& input = play.engine().input();
  input.SetButton("Gear", true);
  input.SetButton("Gear", false);
  play.Wait(0.3);
  input.SetButton("Drive", true);
  input.SetAxis("Steering", 0.3f);
  play.Wait(0.6);
  input.SetAxis("Steering", 0);
  EXPECT_TRUE(play.WaitFor([&] { return play.CountSent("game_finish") == 3; }, 15));
  input.SetButton("Drive", false);
  EXPECT_TRUE(play.WaitForPanel("victory_panel", 15));
  recorder.Finish(play.engine());
  RecordedPlay out{Hex(play.engine().StateDigest()), play.engine().clock().frame_count(), play.CountSent("game_win")};
  DockrunStageSystem::start_level_override = 0;
  return out;
}

TEST(Replay, APlayOfThreeLevelsReplayedInAnotherProcessEndsInTheSameStateAndAChangedInputDiverges) {
  test::TempDir dir;
  const std::string file = dir.File("three_levels.replay");
  const RecordedPlay play = RecordThreeLevels(file);
  EXPECT_EQ(play.wins, 3);
  const Replay kept = Replay::Read(file);
  ASSERT_EQ(static_cast<int64_t>(kept.frames.size()), play.frames);
  ASSERT_TRUE(kept.end);
  EXPECT_EQ(Hex(kept.end->digest), play.digest);

  const RunResult again = Dockrun("--headless --digest --replay '" + file + "' --save-dir '" + dir.File("again") + "'");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(DigestIn(again.out), play.digest) << again.out;
  EXPECT_NE(again.out.find("reached its recorded state digest"), std::string::npos) << again.out;

  // The same play with one input changed: the first touch somewhere else, or the steering key late in
  // the third level turned the other way.
  const std::string text = ReadText(file);
  struct Change {
    const char* token;  // the first field that begins so is replaced
    const char* now;
  } changes[] = {{"down:0@", "down:0@20,20"}, {"axis:Steering=0.3", "axis:Steering=-0.3"}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.now);
    std::string changed_text = text;
    const size_t at = changed_text.find(std::string(" ") + c.token);
    ASSERT_NE(at, std::string::npos);
    changed_text.replace(at + 1, changed_text.find_first_of(" \n", at + 1) - at - 1, c.now);
    const std::string changed = dir.File("changed.replay");
    std::ofstream(changed) << changed_text;
    std::filesystem::remove_all(dir.File("other"));
    const RunResult other = Dockrun("--headless --digest --replay '" + changed + "' --save-dir '" + dir.File("other") + "'");
    EXPECT_EQ(other.status, 3) << other.out;
    EXPECT_NE(DigestIn(other.out), play.digest) << other.out;
    EXPECT_NE(other.out.find("replay '" + changed + "' diverged: recorded state digest " + play.digest), std::string::npos) << other.out;
  }
}

// The autopilot's play over a range of levels is recorded from the range's first level, and its
// replay reaches the state the run ended in (both print it with --digest).
TEST(Replay, AnAutopilotRunOverARangeOfLevelsReplaysToTheSameState) {
  test::TempDir dir;
  const std::string file = dir.File("autopilot.replay");
  const RunResult recorded = Dockrun("--autopilot --levels 5-5 --frames 20000 --digest --record '" + file + "'");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  EXPECT_NE(recorded.out.find("level 5: won"), std::string::npos) << recorded.out;
  const std::string digest = DigestIn(recorded.out);
  ASSERT_FALSE(digest.empty()) << "--digest with --autopilot --levels\n" << recorded.out;
  const Replay kept = Replay::Read(file);
  EXPECT_EQ(kept.start.level, 5);
  ASSERT_TRUE(kept.end);
  EXPECT_EQ(Hex(kept.end->digest), digest);
  const RunResult again = Dockrun("--headless --digest --replay '" + file + "'");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(DigestIn(again.out), digest) << again.out;
  EXPECT_NE(again.out.find("reached its recorded state digest " + digest), std::string::npos) << again.out;
}

// dockrun --record leaves a readable replay however it ends: killed mid-run, the frames it wrote play
// again; ended normally, the replay is checked against the recorded digest.
TEST(Replay, ARecordingOfAKilledProcessPlaysUpToItsLastWholeFrame) {
  test::TempDir dir;
  const std::string file = dir.File("killed.replay");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string data = test::GameDataDir(), save = dir.File("save");
    execl(DOCKRUN_BINARY, DOCKRUN_BINARY, "--data", data.c_str(), "--log", "-", "--headless", "--save-dir", save.c_str(),
          "--record", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // An open-ended run keeps real time: wait for a few dozen frames, however busy the machine is.
  const auto lines = [&] {
    const std::string text = ReadText(file);
    return std::count(text.begin(), text.end(), '\n');
  };
  for (int i = 0; i < 200 && lines() < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(child, SIGKILL);
  int status = 0;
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
  std::ofstream(good) << "dockrun-replay 1\ndata " << here << "\nseed 0\nf 1\n";
  std::filesystem::create_directories(dir.File("save/Save"));
  std::ofstream(dir.File("save/Save/dockrun_game_data")) << "progress";
  const RunResult kept = Dockrun("--headless --replay '" + good + "' --save-dir '" + dir.File("save") + "'");
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.out.find("'" + dir.File("save") + "' holds files"), std::string::npos) << kept.out;
  EXPECT_EQ(ReadText(dir.File("save/Save/dockrun_game_data")), "progress");

  const RunResult mixed = Dockrun("--headless --replay '" + good + "' --seed 3");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.out.find("--seed cannot go with it"), std::string::npos) << mixed.out;
}

// A replay without --save-dir plays in a temporary folder, which goes however the run ends: here its
// save files cannot be put back (a file stands where a folder must go).
TEST(Replay, AReplayThatCannotBeSetUpLeavesNoTemporaryFolderBehind) {
  test::TempDir dir, tmp;
  const std::string file = dir.File("clash.replay");
  std::ofstream(file) << "dockrun-replay 1\ndata " << DataVersion(test::GameDataDir()) << "\nseed 0\nsave-file a YQ==\nsave-file a/b YQ==\nf 1\n";
  const RunResult failed = Dockrun("--headless --replay '" + file + "'", "TMPDIR='" + tmp.path() + "' ");
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("cannot be written for the replay"), std::string::npos) << failed.out;
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << std::filesystem::directory_iterator(tmp.path())->path();
}

// A replay goes with a bug report, so it keeps only the save folder's own regular files: a link
// (to a file or a folder elsewhere) or a special file is left out by name, never read; so is a file
// larger than a replay may hold.
TEST(Replay, TheSaveFolderKeptInARecordingHoldsOnlyItsOwnRegularFiles) {
  test::TempDir dir;
  const std::string save = dir.File("save");
  std::filesystem::create_directories(save + "/Save");
  std::filesystem::create_directories(dir.File("elsewhere"));
  std::ofstream(dir.File("private.txt")) << "private";
  std::ofstream(dir.File("elsewhere/secret")) << "secret";
  std::ofstream(save + "/Save/dockrun_game_data") << "progress";
  std::filesystem::create_symlink("../private.txt", save + "/notes");
  std::filesystem::create_symlink(dir.File("private.txt"), save + "/Save/backup");
  std::filesystem::create_directory_symlink("../elsewhere", save + "/more");
  ASSERT_EQ(mkfifo((save + "/pipe").c_str(), 0600), 0);
  std::ofstream(save + "/huge") << std::string(Replay::kMaxSaveFileBytes + 1, 'h');
  test::LogCapture log;
  const std::vector<ReplaySaveFile> kept = ReplaySaveFolder::Capture(save);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].path, "Save/dockrun_game_data");
  EXPECT_EQ(kept[0].bytes, "progress");
  for (const char* left : {"'notes' is a link", "'Save/backup' is a link", "'more' is a link", "'pipe' is not a regular file",
                           "'huge' is larger than 1048576 bytes"})
    EXPECT_TRUE(log.Contains(std::string("save folder '") + save + "': " + left + ", left out of the replay", engine::Log::Level::Warning))
        << left;
}

// A recording starts from the save folder as the game reads it: a link or a FIFO there the game
// refuses, so neither is kept (nor is a link's far file read into the replay).
TEST(Replay, TheSaveFolderIsKeptAsTheGameReadsIt) {
  test::TempDir dir, outside;
  std::filesystem::create_directories(dir.File("Save"));
  std::ofstream(dir.File("Save/dockrun_game_data")) << "progress";
  std::ofstream(outside.File("far")) << "not the game's";
  std::filesystem::create_symlink(outside.File("far"), dir.File("Save/dockrun_update"));
  test::Plant(test::Planted::kFifo, dir.File("device_id"), "");
  const std::vector<ReplaySaveFile> kept = ReplaySaveFolder::Capture(dir.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].path, "Save/dockrun_game_data");
  EXPECT_EQ(kept[0].bytes, "progress");
}

// The player gives the engine each frame as the recorder took it, so recording a replayed play writes
// the same frames again.

TEST(Replay, ThePlayerFeedsEachFrameAsTheRecorderTookIt) {
  // The screen size is the process's: put back whatever the replay set.
  struct ScreenKept {
    int w = engine::Screen::width(), h = engine::Screen::height();
    ~ScreenKept() { engine::Screen::SetSize(w, h); }
  } screen_kept;
  test::TempDir dir;
  Replay replay;
  ReplayFrame first;
  first.seconds = 0.05;
  first.screen = std::pair{540, 960};
  first.paused = true;
  first.axes = {{"Steering", 0.5f}};
  first.buttons = {{"Drive", true, true}, {"Gear", false, true}};
  first.events = {{engine::PointerEvent::Type::Down, 0, {100, 200}}, {engine::PointerEvent::Type::Move, 0, {110, 200}}};
  ReplayFrame second;
  second.paused = false;
  second.buttons = {{"Drive", false, false}};
  second.events = {{engine::PointerEvent::Type::Up, 0, {110, 200}}};
  replay.frames = {first, second, ReplayFrame{}};
  ReplayPlayer player(replay);
  test::TestEngine engine;
  ReplayStart start;
  start.data_version = "v1";
  ReplayRecorder recorder(dir.File("again.replay"), start);
  recorder.Attach(*engine);
  engine::Input& input = engine->input();

  engine->RunFrame(*player.FeedFrame(*engine));
  EXPECT_EQ(engine->clock().unscaled_delta_time(), 0.05);
  EXPECT_EQ(std::pair(engine::Screen::width(), engine::Screen::height()), std::pair(540, 960));
  EXPECT_TRUE(engine->lifecycle().paused());
  EXPECT_EQ(input.GetAxis("Steering"), 0.5f);
  EXPECT_TRUE(input.GetButton("Drive") && input.GetButtonDown("Drive"));
  EXPECT_TRUE(!input.GetButton("Gear") && input.GetButtonDown("Gear")) << "tapped and let go before the frame";
  EXPECT_EQ(input.frame_events().size(), 2u);
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].position.x, 110);

  engine->RunFrame(*player.FeedFrame(*engine));
  EXPECT_EQ(engine->clock().unscaled_delta_time(), 0.05) << "a frame's time holds until it changes";
  EXPECT_FALSE(engine->lifecycle().paused());
  EXPECT_FALSE(input.GetButton("Drive") || input.GetButtonDown("Drive") || input.GetButtonDown("Gear"));
  EXPECT_TRUE(input.pointers().empty());
  engine->RunFrame(*player.FeedFrame(*engine));
  EXPECT_FALSE(player.FeedFrame(*engine)) << "the end of the replay";
  recorder.Finish(*engine);

  const Replay again = Replay::Read(dir.File("again.replay"));
  ASSERT_EQ(again.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Replay::FrameLine(1, again.frames[i]), Replay::FrameLine(1, replay.frames[i])) << i;
}

TEST(Replay, AMalformedFileIsAnErrorNamingTheLineAndField) {
  const std::string head = "dockrun-replay 1\ndata v1\nseed 0\n";
  struct Case {
    std::string text;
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
      {head + "level 2147483647\n", "field 2 '2147483647': a level number goes up to 20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectRefused(c.text, c.error);
  }
}

// A replay is bounded in what it may hold, so no file makes the reader or the game take memory or
// time without end: each bound passed is named with the file and the line.
TEST(Replay, AReplayPastItsBoundsIsRefusedNamingTheLine) {
  const std::string head = "dockrun-replay 1\ndata v1\nseed 0\n";
  // Frames, each naming a new axis, button or finger, one more than a replay may name.
  const auto each_frame = [&](size_t count, const std::function<std::string(size_t)>& field) {
    std::string text = head;
    for (size_t i = 1; i <= count; ++i) text += "f " + std::to_string(i) + " " + field(i) + "\n";
    return text;
  };
  std::string frames = head;
  for (int64_t i = 1; i <= Replay::kMaxFrames + 1; ++i) frames += "f " + std::to_string(i) + "\n";
  std::string lines = head;
  for (int64_t i = 3; i < Replay::kMaxLines; ++i) lines += "#\n";
  lines += "f 1\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {each_frame(Replay::kMaxNames + 1, [](size_t i) { return "axis:a" + std::to_string(i) + "=1"; }),
       "line " + std::to_string(Replay::kMaxNames + 4) + ": a replay names at most 64 axes ('a65' is one more)"},
      {each_frame(Replay::kMaxNames + 1, [](size_t i) { return "button:b" + std::to_string(i) + "=down"; }),
       "line " + std::to_string(Replay::kMaxNames + 4) + ": a replay names at most 64 buttons ('b65' is one more)"},
      {each_frame(Replay::kMaxFingers + 1, [](size_t i) { return "down:" + std::to_string(i) + "@1,2"; }),
       "line " + std::to_string(Replay::kMaxFingers + 4) + ": a replay names at most 1024 fingers (finger 1025 is one more)"},
      {frames, "line " + std::to_string(Replay::kMaxFrames + 4) + ": a replay holds at most 1000000 frames"},
      {lines, "line " + std::to_string(Replay::kMaxLines + 1) + ": a replay holds at most 2000000 lines"},
      {head + "f 1 " + std::string(Replay::kMaxLineBytes, 'x') + "\n", "line 4: a line is longer than 65536 bytes"},
      {head + "save-file Save/big " + engine::Base64Encode(std::string(Replay::kMaxSaveFileBytes + 1, 's')) + "\n",
       "line 4, field 2 'Save/big': a save file holds at most 1048576 bytes"},
      {std::string(Replay::kMaxFileBytes + 1, '#'), "is larger than 67108864 bytes, more than a replay may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ExpectRefused(c.text, c.error);
  }
  // At its bounds a replay is read, save files as large as they may be among them.
  Replay::Parse(head + "save-file Save/big " + engine::Base64Encode(std::string(Replay::kMaxSaveFileBytes, 's')) + "\n" +
                    each_frame(Replay::kMaxNames, [](size_t i) { return "axis:a" + std::to_string(i) + "=1 down:" + std::to_string(i) + "@1,2"; })
                        .substr(head.size()),
                "bad.replay");
  EXPECT_EQ(Replay::Parse(frames.substr(0, frames.rfind("f ")), "bad.replay").frames.size(), static_cast<size_t>(Replay::kMaxFrames));
}

// The recorder keeps to the reader's bounds: it stops at the first frame past one, so what it wrote
// can be played.
TEST(Replay, TheRecorderStopsAtTheFirstFramePastABound) {
  test::TempDir dir;
  test::TestEngine engine;
  ReplayStart start;
  start.data_version = "v1";
  test::LogCapture log;
  {
    ReplayRecorder recorder(dir.File("names.replay"), start);
    recorder.Attach(*engine);
    for (size_t i = 1; i <= Replay::kMaxNames + 5; ++i) {
      engine->input().SetAxis("axis " + std::to_string(i), 1);
      engine->StepFrame();
    }
    recorder.Finish(*engine);
    EXPECT_EQ(recorder.frames(), Replay::kMaxNames);
  }
  EXPECT_TRUE(log.Contains("replay '" + dir.File("names.replay") + "': the recording stops at frame 64: a replay names at most 64 axes",
                           engine::Log::Level::Error));
  const Replay kept = Replay::Read(dir.File("names.replay"));
  EXPECT_EQ(kept.frames.size(), static_cast<size_t>(Replay::kMaxNames));
  EXPECT_FALSE(kept.end);
}

TEST(Replay, EveryFieldReadsBackAsWritten) {
  ReplayStart start;
  start.seed = 18446744073709551615ull;
  start.data_version = "9e1693b19d000d8d";
  start.level = 12;
  start.truck = "red truck: 50% off";
  start.controls = true;
  start.scene = "scenes/test_course.json";
  // An empty file too: a save folder may hold one (a write cut short), and its line has no Base64.
  start.save_files = {{"Save/dockrun_game_data", std::string("\xef\xbb\xbf" "abc\n\0z", 8)}, {"device_id", "d"}, {"settings.json", ""}};
  ReplayFrame f;
  f.seconds = 0.1 + 0.2;
  f.screen = std::pair{1170, 2532};
  f.paused = true;
  f.axes = {{"Steering", -0.333333343f}, {"left stick=x", 1e-7f}};
  f.buttons = {{"Gear", false, true}, {"Drive", true, false}, {"Fire", true, true}, {"Back", false, false}};
  f.events = {{engine::PointerEvent::Type::Down, 3, {12.25f, -0.1f}}, {engine::PointerEvent::Type::Move, 3, {1e6f, 7}},
              {engine::PointerEvent::Type::Up, 0, {0, 1919.999f}}, {engine::PointerEvent::Type::Cancel, 4, {5, 6}}};
  const std::string text = Replay::HeaderText(start) + Replay::FrameLine(1, f) + Replay::FrameLine(2, {}) + Replay::EndLine({2, 0xfedcba9876543210ull});
  const Replay r = Replay::Parse(text, "round.replay");
  EXPECT_EQ(r.start.seed, start.seed);
  EXPECT_EQ(r.start.data_version, start.data_version);
  EXPECT_EQ(r.start.level, 12);
  EXPECT_EQ(r.start.truck, start.truck);
  EXPECT_TRUE(r.start.controls);
  EXPECT_EQ(r.start.scene, start.scene);
  ASSERT_EQ(r.start.save_files.size(), 3u);
  EXPECT_EQ(r.start.save_files[0].bytes, start.save_files[0].bytes);
  EXPECT_EQ(r.start.save_files[1].path, "device_id");
  EXPECT_EQ(r.start.save_files[2].path, "settings.json");
  EXPECT_EQ(r.start.save_files[2].bytes, "");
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
  ASSERT_EQ(g.events.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g.events[i].type, f.events[i].type);
    EXPECT_EQ(g.events[i].finger_id, f.events[i].finger_id);
    EXPECT_EQ(g.events[i].position.x, f.events[i].position.x);
    EXPECT_EQ(g.events[i].position.y, f.events[i].position.y);
  }
  EXPECT_FALSE(r.frames[1].seconds);
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->digest, 0xfedcba9876543210ull);
}

}  // namespace
