// dockrun --autopilot --levels as a process, on a copy of the game's data with one level that cannot
// be built: the game goes on past that level, which is a loss for the run, not a pass; so is a run in
// which no level comes up at all, or one stopped before it played anything. Simulated players: a
// lost level retried through the defeat panel, and --players' lines, counted from the players' own
// plays, the same in two runs. The pictures of a run's levels, on a contact sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/PlayerReport.h"
#include "engine/json/JsonReader.h"
#include "engine/platform/Files.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestEngine.h"

namespace {
namespace fs = std::filesystem;

TEST(AutopilotRun, ALevelThatNeverComesUpIsPrintedAsLostAndTheExitStatusSaysSo) {
  struct Case {
    std::vector<int> broken;  // the levels whose records cannot be built ({0}: every level)
    const char* levels;
    int frames;
    std::vector<std::string> printed;
  } cases[] = {
      {{1}, "1-2", 100000,
       {"level 1: never came up (the game went on to level 2)", "level 2: won in", "autopilot: 1 of 2 levels won (lost: 1)"}},
      {{2}, "1-3", 100000,
       {"level 1: won in", "level 2: never came up (the game went on to level 3)", "autopilot: 2 of 3 levels won (lost: 2)"}},
      {{3}, "2-3", 100000, {"level 3: never came up (the game went on to level 4)", "autopilot: 1 of 2 levels won (lost: 3)"}},
      // Nothing can be built: the game gives up going on and no level comes up at all.
      {{0}, "1-2", 100000,
       {"level 1: never came up (no level to drive in 60 s)", "autopilot: 0 of 1 level won (lost: 1)"}},
      {{}, "1-2", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    test::TempDir data;
    fs::copy(test::GameDataDir(), data.path(), fs::copy_options::recursive);
    const std::string config = data.File("config/level_config.json");
    nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(config));
    const bool every = c.broken == std::vector<int>{0};
    for (size_t i = 0; i < (every ? doc["levels"].size() : c.broken.size()); ++i)
      doc["levels"][every ? i : static_cast<size_t>(c.broken[i] - 1)]["player_health"] = "lots";
    std::ofstream(config) << doc.dump(1);
    const test::ProcessResult run =
        test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + data.path() + "' --log - --autopilot --levels " + c.levels +
                         " --frames " + std::to_string(c.frames) + " 2>/dev/null");
    EXPECT_EQ(run.status, 3) << run.out;
    for (const std::string& line : c.printed) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

TEST(AutopilotRun, APlayerRetriesALostLevelThroughTheDefeatPanelUntilItHasLostThree) {
  // Level 4 with four seconds to play: every attempt runs out of time.
  test::TempDir data, save;
  fs::copy(test::GameDataDir(), data.path(), fs::copy_options::recursive);
  const std::string config = data.File("config/level_config.json");
  nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(config));
  doc["levels"][3]["level_time"] = "4";
  std::ofstream(config) << doc.dump(1);
  const test::ProcessResult run =
      test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + data.path() + "' --save-dir '" + save.path() +
                       "' --log - --autopilot --skill casual --levels 4 --player 2 2>/dev/null");
  EXPECT_EQ(run.status, 3) << run.out;
  for (const char* line : {"level 4: lost (out of time)", "level 4: attempt 2, lost (out of time)", "level 4: attempt 3, lost (out of time)"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("attempt 4"), std::string::npos) << run.out;
  const size_t at = run.out.find("player: ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const PlayerPlay play = PlayerReport::ParsePlay(run.out.substr(at + 8, run.out.find('\n', at) - at - 8));
  EXPECT_EQ(play.player, 2);
  ASSERT_EQ(play.attempts.size(), 3u);
  for (const PlayerPlay::Attempt& a : play.attempts) EXPECT_EQ(a.reason, "out of time");
  // The game saw two presses of the defeat panel's Retry, as from a person.
  int retries = 0;
  std::istringstream events(engine::Files::ReadAll(save.File("analytics/social_events.jsonl")));
  for (std::string line; std::getline(events, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    retries += e["event_name"] == "gvra_pub_progress_finish" && e["parameters"].value("click_button", "") == "retry";
  }
  EXPECT_EQ(retries, 2);
}

TEST(AutopilotRun, LevelShotsPictureEachLevelDrivenAndWonOnAContactSheet) {
  test::TempDir out;
  const test::ProcessResult run = test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() +
                                                   "' --autopilot --levels 1 --size 216x384 --level-shots '" + out.File("shots") +
                                                   "' 2>&1");
  if (run.status != 0 && run.out.find("EGL") != std::string::npos) GTEST_SKIP() << "no offscreen GL here: " << run.out;
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* file : {"level_1_driving.png", "level_1.png", "contact_sheet.png"})
    EXPECT_TRUE(fs::is_regular_file(out.File("shots/" + std::string(file)))) << file;
  EXPECT_EQ(engine::Files::ReadAll(out.File("shots/index.txt")), "row 1, column 1: level_1_driving\nrow 1, column 2: level_1\n");
}

TEST(AutopilotRun, PlayersPrintALineALevelCountedFromTheirOwnPlaysTheSameInTwoRuns) {
  // With this seed one of the novices loses level 2 three times.
  test::TempDir out;
  const auto players = [&](const std::string& json) {
    return test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() +
                            "' --autopilot --skill novice --levels 1-2 --players 3 --jobs 3 --seed 6 --players-json '" + json +
                            "' 2>/dev/null");
  };
  const test::ProcessResult first = players(out.File("a.json")), second = players(out.File("b.json"));
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(first.out, second.out) << "the same seed, the same players";
  EXPECT_EQ(engine::Files::ReadAll(out.File("a.json")), engine::Files::ReadAll(out.File("b.json")));

  const std::regex level_line(
      R"(level ([12]): novice ([0-3])/3 first-try wins, ([0-3])/3 within three attempts, ([0-9]\.[0-9]) attempts on average, )"
      R"(([0-9]+\.[0-9]) hearts lost; on screen ([0-9]+\.[0-9]) % of driving frames, bay clear at start ([0-9]+)/([0-9]+), )"
      R"(truck clear at start ([0-9]+)/([0-9]+)(, bay clear in ([0-9]+\.[0-9]) % of parking frames)?)");
  std::istringstream lines(first.out);
  std::vector<std::string> kept;
  for (std::string line; std::getline(lines, line);) kept.push_back(line);
  ASSERT_EQ(kept.size(), 3u) << first.out;
  EXPECT_EQ(kept[2].rfind("players: novice, levels 1-2, 3 a level: ", 0), 0u) << kept[2];
  const nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(out.File("a.json")));
  ASSERT_EQ(doc["levels"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(kept[i], m, level_line)) << kept[i];
    EXPECT_EQ(m[1], std::to_string(i + 1));
    // The line's counts are the players' own plays, read from their runs.
    const nlohmann::json& level = doc["levels"][i];
    ASSERT_EQ(level["plays"].size(), 3u);
    int first_try = 0, wins = 0, attempts = 0, hearts = 0, driving = 0, framed = 0, starts = 0, bay_clear = 0, parking = 0,
        parking_clear = 0;
    for (const nlohmann::json& play : level["plays"]) {
      const nlohmann::json& tries = play["attempts"];
      ASSERT_GE(tries.size(), 1u);
      ASSERT_LE(tries.size(), 3u);
      for (size_t t = 0; t + 1 < tries.size(); ++t) EXPECT_FALSE(tries[t]["won"]) << "a won level is not tried again";
      first_try += tries[0]["won"].get<bool>();
      wins += tries.back()["won"].get<bool>();
      if (!tries.back()["won"]) EXPECT_EQ(tries.size(), 3u) << "a player tries three times";
      attempts += static_cast<int>(tries.size());
      for (const nlohmann::json& t : tries) {
        hearts += t["hearts_lost"].get<int>();
        const nlohmann::json& screen = t["on_screen"];
        driving += screen["driving_frames"].get<int>();
        framed += screen["framed_frames"].get<int>();
        parking += screen["parking_frames"].get<int>();
        parking_clear += screen["parking_frames"].get<int>() - screen["bay_covered_frames"].get<int>();
        starts += screen["start_seen"].get<bool>();
        bay_clear += screen["start_seen"].get<bool>() && screen["bay_covered_by"].empty();
      }
    }
    // Every attempt is driven and its start seen; the screen's figures are the attempts' own.
    EXPECT_GT(driving, 0);
    EXPECT_EQ(starts, attempts);
    char share[16];
    std::snprintf(share, sizeof share, "%.1f", 100.0 * framed / std::max(driving, 1));
    EXPECT_EQ(m[6], share);
    EXPECT_EQ(m[7], std::to_string(bay_clear));
    EXPECT_EQ(m[8], std::to_string(starts));
    EXPECT_EQ(m[10], std::to_string(starts));
    EXPECT_EQ(m[11].matched, parking > 0);
    std::snprintf(share, sizeof share, "%.1f", 100.0 * parking_clear / std::max(parking, 1));
    if (parking) EXPECT_EQ(m[12], share);
    EXPECT_EQ(m[2], std::to_string(first_try));
    EXPECT_EQ(m[3], std::to_string(wins));
    char mean[16];
    std::snprintf(mean, sizeof mean, "%.1f", attempts / 3.0);
    EXPECT_EQ(m[4], mean);
    std::snprintf(mean, sizeof mean, "%.1f", hearts / 3.0);
    EXPECT_EQ(m[5], mean);
  }

  const test::ProcessResult bad = test::RunCommand(std::string(DOCKRUN_BINARY) + " --autopilot --skill master --levels 1 2>&1");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("invalid value 'master' for --skill (expected novice, casual or expert)"), std::string::npos) << bad.out;
}
}  // namespace
