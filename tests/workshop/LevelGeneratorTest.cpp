// The level generator: a seed's levels are the same files on every run, each one the expert wins in
// a run of the game of its own, none a copy of a shipped level (nor a shift, a turn or a mirror of
// one), and a stage the data has no level of is refused, naming it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/platform/Files.h"
#include "tests/support/TestEngine.h"
#include "workshop/LayoutDistance.h"
#include "workshop/LevelFiles.h"

namespace {
namespace fs = std::filesystem;

// The command's exit status and what it printed.
int Shell(const std::string& command, std::string* out = nullptr) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  const int status = pclose(pipe.release());
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Generate(const std::string& data, const std::string& out) {
  return std::string(DOCKRUN_BINARY) + " --data " + data + " --generate-levels 1 --stage stage_port --out " + out + " --seed 5 --jobs 4 --log -";
}

TEST(LevelGenerator, ASeedsLevelsAreTheSameFilesProvenAndUnlikeEveryOther) {
  test::TempDir dir;
  const std::string a = dir.File("a"), b = dir.File("b"), data = dir.File("data");
  std::string said;
  ASSERT_EQ(Shell(Generate(test::GameDataDir(), a), &said), 0) << said;
  ASSERT_EQ(Shell(Generate(test::GameDataDir(), b), &said), 0) << said;
  int files = 0;
  for (const auto& f : fs::recursive_directory_iterator(a)) {
    if (!f.is_regular_file()) continue;
    const std::string key = fs::relative(f.path(), a).string();
    SCOPED_TRACE(key);
    ++files;
    const auto other = engine::Files::TryReadAll((fs::path(b) / key).string());
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(*other == engine::Files::ReadAll(f.path().string())) << "differs between two runs of one seed";
  }
  EXPECT_GE(files, 8) << "the row, elements, route, shares, catalogue, lines, difficulty and the sheet";

  // Appended to a copy of the data, the level is the next one, and the expert wins it.
  fs::copy(test::GameDataDir(), data, fs::copy_options::recursive);
  ASSERT_EQ(Shell(std::string(DOCKRUN_BINARY) + " --data " + data + " --append-levels " + a, &said), 0) << said;
  int shipped = 0;
  while (fs::exists(fs::path(test::GameDataDir()) / LevelFiles::RouteKey(shipped + 1))) ++shipped;
  const std::string n = std::to_string(shipped + 1);
  EXPECT_EQ(Shell(std::string(DOCKRUN_BINARY) + " --data " + data + " --autopilot --levels " + n + " --log -", &said), 0) << said;
  EXPECT_NE(said.find("level " + n + ": won"), std::string::npos) << said;

  PartShapes shapes(data);
  const LevelDocument made = LevelFiles::Load(data, shipped + 1);
  for (int k = 1; k <= shipped; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    EXPECT_GE(LayoutDistance(made, LevelFiles::Load(data, k), shapes), kMinLayoutDistance);
  }
  // Appending the same levels again is refused: their numbers are taken.
  EXPECT_EQ(Shell(std::string(DOCKRUN_BINARY) + " --data " + data + " --append-levels " + a, &said), 1);
  EXPECT_NE(said.find("'level_" + n + "'"), std::string::npos) << said;
}

TEST(LevelGenerator, AShiftTurnOrMirrorIsTheSameLayoutAndAnotherLevelIsNot) {
  const std::string data = test::GameDataDir();
  PartShapes shapes(data);
  const LevelDocument level = LevelFiles::Load(data, 7);
  struct Case {
    const char* what;
    double dx, dz, turn;
    bool mirror;
  };
  for (const Case c : {Case{"shifted", 3.5, -2, 0, false}, Case{"turned", 0, 0, 90, false}, Case{"mirrored", 0, 0, 0, true},
                       Case{"mirrored, turned and shifted", -4, 6, -90, true}}) {
    SCOPED_TRACE(c.what);
    LevelDocument moved = level;
    const double r = c.turn * 3.14159265358979323846 / 180;
    const auto place = [&](double& x, double& z, double& yaw) {
      if (c.mirror) x = -x, yaw = -yaw;
      const double nx = x * std::cos(r) + z * std::sin(r), nz = -x * std::sin(r) + z * std::cos(r);
      x = nx + c.dx, z = nz + c.dz, yaw = NormalizedYaw(yaw + c.turn);
    };
    place(moved.start.x, moved.start.z, moved.start.yaw);
    place(moved.finish.pose.x, moved.finish.pose.z, moved.finish.pose.yaw);
    for (PlacedPart& p : moved.parts) place(p.x, p.z, p.yaw);
    EXPECT_LT(LayoutDistance(level, moved, shapes), 0.01);
  }
  for (int other : {6, 9, 12}) EXPECT_GE(LayoutDistance(level, LevelFiles::Load(data, other), shapes), kMinLayoutDistance) << other;
}

TEST(LevelGenerator, AStageTheDataHasNoLevelOfIsRefusedNamingIt) {
  test::TempDir dir;
  std::string said;
  EXPECT_EQ(Shell(std::string(DOCKRUN_BINARY) + " --data " + test::GameDataDir() + " --generate-levels 1 --stage stage_moon --out " + dir.File("o"), &said), 2);
  EXPECT_NE(said.find("invalid value 'stage_moon' for --stage"), std::string::npos) << said;
}
}  // namespace

namespace {
// No two shipped levels are one layout, the generated ones among them: level 24 alone is level 7's
// turn again, with a crossing on the way.
TEST(LevelGenerator, NoTwoShippedLevelsAreOneLayout) {
  const std::string data = test::GameDataDir();
  PartShapes shapes(data);
  std::vector<LevelDocument> levels;
  while (fs::exists(fs::path(data) / LevelFiles::RouteKey(static_cast<int>(levels.size()) + 1)))
    levels.push_back(LevelFiles::Load(data, static_cast<int>(levels.size()) + 1));
  ASSERT_EQ(levels.size(), 41u);
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = i + 1; j < levels.size(); ++j) {
      if (i + 1 == 7 && j + 1 == 24) continue;
      EXPECT_GE(LayoutDistance(levels[i], levels[j], shapes), kMinLayoutDistance) << "levels " << i + 1 << " and " << j + 1;
    }
}
}  // namespace
