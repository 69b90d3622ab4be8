// dockrun --autopilot --levels as a process, on a copy of the game's data with one level that cannot
// be built: the game goes on past that level, which is a loss for the run, not a pass; so is a run in
// which no level comes up at all, or one stopped before it played anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/JsonReader.h"
#include "engine/platform/Files.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestEngine.h"

namespace {
namespace fs = std::filesystem;

TEST(AutopilotRun, ALevelThatNeverComesUpIsPrintedAsLostAndTheExitStatusSaysSo) {
  struct Case {
    std::vector<int> broken;  // the levels whose records cannot be built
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
      {std::vector<int>(20), "1-2", 100000,
       {"level 1: never came up (no level to drive in 60 s)", "autopilot: 0 of 1 level won (lost: 1)"}},
      {{}, "1-2", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    test::TempDir data;
    fs::copy(test::GameDataDir(), data.path(), fs::copy_options::recursive);
    const std::string config = data.File("config/level_config.json");
    nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(config));
    for (size_t i = 0; i < c.broken.size(); ++i)
      doc["levels"][(c.broken[i] ? c.broken[i] : static_cast<int>(i) + 1) - 1]["player_health"] = "lots";
    std::ofstream(config) << doc.dump(1);
    const test::ProcessResult run =
        test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + data.path() + "' --log - --autopilot --levels " + c.levels +
                         " --frames " + std::to_string(c.frames) + " 2>/dev/null");
    EXPECT_EQ(run.status, 3) << run.out;
    for (const std::string& line : c.printed) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}
}  // namespace
