// The level workshop's document: shipped levels read and written back byte for byte, edits with
// undo and redo on the grid, edits that would make a level unplayable refused with their reason, and
// an edited level saved into a data folder that the game then builds and plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/platform/Files.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"
#include "workshop/CrossingPart.h"
#include "workshop/LevelChecks.h"
#include "workshop/LevelEditor.h"
#include "workshop/LevelFiles.h"

namespace {
namespace fs = std::filesystem;

// Takes a key relative to the data folder, such as "levels/level_01_elements.json".
std::string Read(const std::string& dir, const std::string& key) { return engine::Files::ReadAll(engine::Files::Join(dir, key)); }

// A copy of the game's data that a test may write into.
struct DataCopy {
  test::TempDir dir;
  // The temporary folder exists already, so the content of the data folder lands directly in it,
  // subfolders included, and keys resolve in the copy just as in the original.
  DataCopy() { fs::copy(test::GameDataDir(), dir.path(), fs::copy_options::recursive); }
  const std::string& path() const { return dir.path(); }
};

// Index of the first part made from the template file of exactly that name: the slash and ".json"
// around the stem keep "cone" from matching "big_cone.json". Returns parts.size() when there is
// none, so callers check the index before using it.
size_t FindPart(const LevelDocument& level, const std::string& stem) {
  for (size_t i = 0; i < level.parts.size(); ++i)
    if (level.parts[i].template_key.find("/" + stem + ".json") != std::string::npos) return i;
  return level.parts.size();
}
}  // namespace

// Loads each level and compares the texts the workshop would write with the files on disk, without
// saving anything. A difference in formatting, key order or number style fails it as surely as a
// changed value.
TEST(LevelDocument, EveryShippedLevelReadsBackToItsOwnFilesAndIsPlayable) {
  const std::string data = test::GameDataDir();
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelDocument level = LevelFiles::Load(data, n);
    EXPECT_EQ(LevelFiles::ElementsText(level), Read(data, LevelFiles::ElementsKey(data, level.record)));
    // The table holds many levels, so the data folder is passed along with the level: the text
    // must come out whole, with the other levels' entries as they stand.
    EXPECT_EQ(LevelFiles::TableText(data, level), Read(data, LevelFiles::TableKey(data)));
    EXPECT_EQ(LevelFiles::SharesText(data, level), Read(data, LevelFiles::kSharesKey));
    // This one is a full path rather than a key, so it is read without joining it to the data
    // folder.
    EXPECT_EQ(LevelFiles::SharesInputText(LevelFiles::SharesInputPath(data), level), engine::Files::ReadAll(LevelFiles::SharesInputPath(data)));
    PartShapes shapes(data);
    // Compared with an empty list instead of asking whether it is empty, so that a failure prints
    // the problems themselves.
    EXPECT_EQ(LevelProblems(level, shapes), std::vector<std::string>{});
  }
}

// Takes one cone through place, move, turn and delete, keeping copies of the level on the way,
// then compares what undo and redo bring back with those copies.
TEST(LevelDocument, EditsSnapTurnInStepsAndUndoAndRedoToTheSameLevel) {
  LevelEditor editor(LevelFiles::Load(test::GameDataDir(), 4), test::GameDataDir());
  const LevelDocument loaded = editor.level();
  const size_t before = loaded.parts.size();

  // Both coordinates go to the nearest half metre: 2.26 is 4.52 steps, rounded to 5, so 2.5; 20.8
  // is 41.6 steps, rounded to 42, so 21.
  ASSERT_EQ(editor.Place("templates/level_parts/cone.json", 2.26, 20.8), "");
  ASSERT_EQ(editor.level().parts.size(), before + 1);
  // Place returns only a message, so the new part is found by where it stands. The size serves as
  // "not found". Multiples of 0.5 are exact in binary, which makes == sound here.
  size_t cone = editor.level().parts.size();
  for (size_t i = 0; i < editor.level().parts.size(); ++i)
    if (editor.level().parts[i].x == 2.5 && editor.level().parts[i].z == 21) cone = i;
  ASSERT_LT(cone, editor.level().parts.size()) << "placed on the 0.5 m grid at (2.5, 21)";
  EXPECT_EQ(editor.level().parts[cone].group, PartGroup::obstacles);
  const LevelDocument placed = editor.level();

  // -0.74 is -1.48 steps and goes to -1, so -0.5; 19.2 is 38.4 steps and goes to 38, so 19.
  ASSERT_EQ(editor.Move(cone, -0.74, 19.2), "");
  EXPECT_EQ(editor.level().parts[cone].x, -0.5);
  EXPECT_EQ(editor.level().parts[cone].z, 19);
  // 13 x 15 = 195 degrees, and 195 - 360 = -165.
  ASSERT_EQ(editor.Turn(cone, 13), "");
  EXPECT_EQ(editor.level().parts[cone].yaw, -165) << "13 steps of 15 degrees, brought into (-180, 180]";
  const LevelDocument turned = editor.level();
  ASSERT_EQ(editor.Delete(cone), "");
  EXPECT_EQ(editor.level().parts.size(), before);

  // Brings back the deleted cone with its position and yaw. The next two undo the turn and the
  // move, and the fourth undoes the placing.
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(editor.level(), turned);
  ASSERT_TRUE(editor.Undo());
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(editor.level(), placed);
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(editor.level(), loaded);
  // With no step left, Undo reports false, and a level undone to its loaded state no longer counts
  // as changed.
  EXPECT_FALSE(editor.Undo());
  EXPECT_FALSE(editor.Changed());
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(editor.level(), placed);
  EXPECT_TRUE(editor.Changed());
  // A new edit after undoing forgets what could have been redone.
  ASSERT_EQ(editor.SetTime(75), "");
  EXPECT_FALSE(editor.CanRedo());
  // The record keeps the time limit as text, hence the string.
  EXPECT_EQ(editor.level().record.level_time, "75");
}

// Each edit returns an empty string when it is taken and the reason when it is refused. The table
// pairs an edit with a piece of the reason expected.
TEST(LevelDocument, EditsThatWouldMakeTheLevelUnplayableAreRefusedWithTheirReason) {
  const std::string data = test::GameDataDir();
  const LevelDocument level1 = LevelFiles::Load(data, 1);  // containers at x = ±7.5, bay 6 x 11 m at (0, 6)
  const size_t container = FindPart(level1, "container_blue");
  ASSERT_LT(container, level1.parts.size());
  // A reference into level1, which the lambdas below use too; level1 is const and each editor
  // works on its own level, so it stays valid.
  const PlacedPart& c = level1.parts[container];
  struct Case {
    const char* what;
    std::function<std::string(LevelEditor&)> edit;
    const char* message;
  } cases[] = {
      {"start inside a container", [&](LevelEditor& e) { return e.SetStart({c.x, c.z, 0}); }, "the truck's start at (-7.5, -15.5) is inside 'container_blue'"},
      {"a container moved onto the start", [&](LevelEditor& e) { return e.Move(container, 0, -18); }, "is inside 'container_blue' at (0, -18)"},
      {"a bay no truck fits", [](LevelEditor& e) { return e.SetFinish({{0, 6, 0}, 2, 5}); }, "the bay (2 x 5 m) is smaller than the truck 'truck_van' (2.2 x 6.4 m)"},
      {"a bay across a container", [](LevelEditor& e) { return e.SetFinish({{-5, 6, 0}, 6, 11}); }, "stands in the bay"},
      {"a part beyond the air walls", [](LevelEditor& e) { return e.Place("templates/level_parts/cone.json", 14, 0); }, "'cone' at (14, 0) lies outside the level's bounds"},
      {"a start beyond the stage", [](LevelEditor& e) { return e.SetStart({0, 40, 0}); }, "the truck's start at (0, 40) lies outside the level's bounds"},
      {"no durability", [](LevelEditor& e) { return e.SetDurability(0); }, "durability '0'"},
      {"no time", [](LevelEditor& e) { return e.SetTime(0); }, "time limit '0'"},
      {"a type the game does not know", [](LevelEditor& e) { return e.SetType("boss"); }, "level type 'boss'"},
      {"a truck the catalogue lacks", [](LevelEditor& e) { return e.SetTruck("truck_bus"); }, "no truck 'truck_bus'"},
      {"a template that is not there", [](LevelEditor& e) { return e.Place("templates/level_parts/tree.json", 0, 0); }, "'templates/level_parts/tree.json' cannot be read"},
      {"a part that does not exist", [](LevelEditor& e) { return e.Turn(999, 1); }, "there is no part 999"},
      {"a longer truck than the bay", [](LevelEditor& e) { return e.SetTruck("truck_long"); }, "smaller than the truck 'truck_long'"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new editor for each case, so that no case builds on another and CanUndo speaks of this one
    // edit.
    LevelEditor editor(level1, data);
    const std::string refused = k.edit(editor);
    // Only a fragment is looked for, since the reason may say more. An edit wrongly accepted
    // returns an empty string and fails here too.
    EXPECT_NE(refused.find(k.message), std::string::npos) << refused;
    EXPECT_EQ(editor.level(), level1) << "a refused edit leaves the level as it was";
    EXPECT_FALSE(editor.CanUndo());
  }
}

TEST(LevelDocument, ACrossingIsRefusedWhereItWouldNotWorkAndItsRoadWallsAndPointGoWithIt) {
  const std::string data = test::GameDataDir();
  const LevelDocument level1 = LevelFiles::Load(data, 1), level21 = LevelFiles::Load(data, 21);  // level 21: crossing at (0, -12)
  struct Case {
    const char* what;
    // Held by reference, so the two loaded levels must outlive the table.
    const LevelDocument& level;
    std::function<std::string(LevelEditor&)> edit;
    const char* message;
  } cases[] = {
      {"its car's way through the containers", level1, [](LevelEditor& e) { return e.Place(kCrossingKey, 0, -6); }, "its car would run into 'container_"},
      {"a road behind the start", level21, [](LevelEditor& e) { return e.MoveCrossing(0, -30); }, "does not cross the course"},
      {"beyond the air walls", level21, [](LevelEditor& e) { return e.MoveCrossing(20, -12); }, "the crossing at (20, -12) lies outside the level's bounds"},
      {"a second crossing", level21, [](LevelEditor& e) { return e.Place(kCrossingKey, 0, 0); }, "has its crossing already"},
      {"none to turn", level1, [](LevelEditor& e) { return e.TurnCrossing(1); }, "has no crossing"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LevelEditor editor(k.level, data);
    const std::string refused = k.edit(editor);
    EXPECT_NE(refused.find(k.message), std::string::npos) << refused;
    EXPECT_EQ(editor.level(), k.level);
  }
  // A road shorter than the level is wide would let its car appear in sight.
  LevelDocument open = level21;
  // Altered directly in the document, with no editor between, so LevelProblems is asked itself.
  // With the walls gone, the car's end of the road at x = -34 counts as inside the level.
  open.bounds.clear();
  PartShapes shapes(data);
  const auto problems = LevelProblems(open, shapes);
  // Other problems may be listed beside this one, so any match will do.
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
    return p.find("its car would come or go at (-34, -12), inside the level's bounds") != std::string::npos;
  })) << ::testing::PrintToString(problems);

  // Moved and turned, its road's air walls keep their place beside it; deleted, they go, and so does
  // the point the game finds it by; placed again, the point is back.
  LevelEditor editor(level21, data);
  ASSERT_EQ(editor.MoveCrossing(0, -13), "");
  ASSERT_EQ(editor.TurnCrossing(1), "");
  // The wall must exist, as the search result is dereferenced at once. It returns a copy, so later
  // edits do not change what was taken.
  const auto wall = [](const LevelDocument& l, const std::string& name) {
    return *std::find_if(l.bounds.begin(), l.bounds.end(), [&](const PlacedPart& p) { return p.name == name; });
  };
  // Measured from the crossing at (0, -12), the wall's offset is (-6, -0.25).
  const PlacedPart was = wall(level21, "road_0"), now = wall(editor.level(), "road_0");  // (-6, -12.25), 0.25 m south of the road
  const double turn = 15 * M_PI / 180;
  // The crossing now stands at (0, -13), and the offset turns with it by 15 degrees: x = -5.796 -
  // 0.065 = -5.860 and z = -13 + 1.553 - 0.241 = -11.689.
  EXPECT_NEAR(now.x, -6 * std::cos(turn) + -0.25 * std::sin(turn), 1e-6);
  EXPECT_NEAR(now.z, -13 + 6 * std::sin(turn) + -0.25 * std::cos(turn), 1e-6);
  EXPECT_EQ(now.yaw, was.yaw + 15);
  EXPECT_EQ(wall(editor.level(), "west"), wall(level21, "west")) << "the level's own walls stay";
  ASSERT_EQ(editor.DeleteCrossing(), "");
  // The road brings two air walls of its own, and exactly those leave with it.
  EXPECT_EQ(editor.level().bounds.size(), level21.bounds.size() - 2);
  EXPECT_EQ(LevelFiles::ElementsText(editor.level()).find("signal_light"), std::string::npos);
  ASSERT_EQ(editor.Place(kCrossingKey, 0, -12.2), "");
  EXPECT_NE(LevelFiles::ElementsText(editor.level()).find("{\"point_name\": \"signal_light\", \"point\": {\"ref\": \"crossing\"}}"), std::string::npos);
}

// Follows an edit all the way: through the editor, into the files of a copied data folder, back
// through Load, and into a running game.
TEST(LevelDocument, AnEditedLevelSavedIntoTheDataIsReadBackAndPlayedByTheGame) {
  DataCopy data;
  LevelEditor editor(LevelFiles::Load(data.path(), 1), data.path());
  // 4.2 is 8.4 half-metre steps and goes to 8, so the barrel lands at x = 4, where it is looked
  // for at the end.
  ASSERT_EQ(editor.Place("templates/level_parts/barrel.json", 4.2, -8), "");
  ASSERT_EQ(editor.SetStart({0, -20, 0}), "");
  ASSERT_EQ(editor.SetShare(0.85), "");
  ASSERT_EQ(editor.SetTime(80), "");
  LevelFiles::Save(data.path(), editor.level());
  for (const auto& f : fs::recursive_directory_iterator(data.path()))
    EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << "written through a rename: " << f.path();
  const LevelDocument back = LevelFiles::Load(data.path(), 1);
  EXPECT_EQ(back, editor.level());
  // Saving writes files that the levels share, so another level is compared with the untouched
  // game data.
  EXPECT_EQ(LevelFiles::Load(data.path(), 2), LevelFiles::Load(test::GameDataDir(), 2)) << "the other levels stay as they were";

  // The game builds the saved level: the truck on the new start, the barrel among the obstacles.
  test::GameBoot::Options options;
  options.data_dir = data.path();
  // Declared after the data copy and so destroyed before it: the game is gone by the time its
  // folder is removed.
  test::PlayHarness play(options, 1);
  ASSERT_TRUE(play.WaitForLevel());
  // The shipped start is at z = -18, so a tolerance of 0.3 still tells the new start from the old.
  EXPECT_NEAR(play.TruckPosition().z, -20, 0.3);
  engine::Transform* start = play.game().ElementsPoint("start_point");
  ASSERT_NE(start, nullptr);
  // The obstacles are grouped in a sibling of the start point, under the same parent.
  engine::Transform* obstacles = start->parent()->Find("obstacles");
  ASSERT_NE(obstacles, nullptr);
  bool barrel = false;
  for (engine::Transform* child : obstacles->children())
    barrel = barrel || (std::abs(child->position().x - 4) < 1e-4 && std::abs(child->position().z + 8) < 1e-4);
  EXPECT_TRUE(barrel) << "the placed barrel stands at (4, -8)";
}

// Each case damages level 1's elements file in one place, in a copy of its own, and expects Load
// to throw with a message that names the file and the fault.
TEST(LevelDocument, AFileTheWorkshopCouldNotKeepWholeIsRefusedNamingTheFileAndWhatIsAtFault) {
  struct Case {
    const char* what;
    // Only the first occurrence is replaced; for the last case that is the first brace in the
    // file, which is doubled.
    const char* from;  // text in level 1's elements file, replaced by `to`
    const char* to;
    const char* message;
  } cases[] = {
      {"a tilted part", "\"position\": [-7.5, 0, -15.4]}", "\"position\": [-7.5, 0, -15.4], \"rotation\": [5, 0, 0]}", "is tilted"},
      {"a key it does not know", "\"position\": [-7.5, 0, -15.4]}", "\"position\": [-7.5, 0, -15.4], \"layer\": 3}", "has 'layer'"},
      {"a bay with a part of its own", "{\"template\": \"templates/level_parts/finish_effects.json\", \"name\": \"fx\"}",
       "{\"template\": \"templates/level_parts/finish_effects.json\", \"name\": \"fx\"}, {\"template\": \"templates/level_parts/cone.json\"}",
       "'finish' holds other parts"},
      {"a start in the air", "{\"name\": \"start_point\", \"position\": [0, 0, -18]}", "{\"name\": \"start_point\", \"position\": [0, 2, -18]}",
       "does not stand on the ground"},
      {"no JSON", "{", "{{", "is not JSON"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DataCopy data;
    const std::string key = "levels/level_01_elements.json";
    std::string text = Read(data.path(), key);
    const size_t at = text.find(k.from);
    // Stops the case when the file no longer holds the text; replacing at npos would throw
    // std::out_of_range instead of showing what is wrong.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(k.from).size(), k.to);
    engine::Files::WriteAtomic(engine::Files::Join(data.path(), key), text);
    try {
      LevelFiles::Load(data.path(), 1);
      // Reached only when Load accepts the damaged file, which would mean that a later save could
      // lose what it did not understand.
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'" + key + "'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
  try {
    // Nothing is written here, so the game's own data serves without a copy.
    LevelFiles::Load(test::GameDataDir(), 42);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'config/level_config.json': has no level 42 (it holds 41)"), std::string::npos) << e.what();
  }
}
