// dockrun --autopilot --levels as a process, on a copy of the game's data with one level that cannot
// be built: that level never comes up, which is a loss, not a pass; nor is a run stopped before it
// played anything.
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
    int broken;  // the level whose record cannot be built, 0 for none
    const char* levels;
    int frames;
    std::vector<std::string> printed;
  } cases[] = {
      {1, "1-2", 100000, {"level 1: never came up (no level to drive in 60 s)", "autopilot: 0 of 1 level won (lost: 1)"}},
      {2, "1-3", 100000,
       {"level 1: won in", "level 2: never came up (no level to drive in 60 s)", "autopilot: 1 of 2 levels won (lost: 2)"}},
      {0, "1-2", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    test::TempDir data;
    fs::copy(test::GameDataDir(), data.path(), fs::copy_options::recursive);
    const std::string config = data.File("config/level_config.json");
    nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(config));
    if (c.broken) doc["levels"][c.broken - 1]["player_health"] = "lots";
    std::ofstream(config) << doc.dump(1);
    const test::ProcessResult run =
        test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + data.path() + "' --log - --autopilot --levels " + c.levels +
                         " --frames " + std::to_string(c.frames) + " 2>/dev/null");
    EXPECT_EQ(run.status, 3) << run.out;
    for (const std::string& line : c.printed) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}
}  // namespace
