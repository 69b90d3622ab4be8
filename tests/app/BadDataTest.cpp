#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/JsonReader.h"
#include "engine/platform/Files.h"
#include "tests/support/TestEngine.h"

// One damaged file in a copy of the game's data (or in the save folder) per case; the game runs as
// its own process, so a crash fails the case instead of the test binary. Every case needs a log
// line that names the file and the key at fault, and the game to end its frames normally. A level
// that cannot be built is skipped for the next one, so the player is never left at a dead end.
namespace {
namespace fs = std::filesystem;

// kSet and kRemove edit parsed JSON, so they need a file that is valid beforehand and a pointer
// that leads somewhere. kGarbage and kDelete act on the whole file and ignore the pointer and the
// value.
enum class Damage { kSet, kRemove, kGarbage, kDelete };

struct BadDataCase {
  const char* title;
  const char* file;     // under the data folder, or "save:" + a file under the save folder
  Damage damage;
  const char* pointer;  // JSON pointer of the value set or removed
  const char* value;    // JSON text set there
  std::vector<std::string> logged;  // each must be in the log (file, key, value)
  bool plays = true;                // the level still gets ready
  bool drawn = false;               // an offscreen frame is drawn (sprites and fonts load when drawn)
  int status = 0;                   // the process's exit code
  const char* was = nullptr;        // JSON text that must stand at the pointer before, when the place is by index
  const char* options = nullptr;    // the game's options in place of level 1 headless for 600 frames
};

// The autopilot wins level 3, whose win offers a skin in the showroom, and then level 4.
constexpr const char* kThroughTheShowroom = " --autopilot --levels 3-4";

const BadDataCase kCases[] = {
    // Catalogue files
    {"catalogue item without its file", "catalogue/main.json", Damage::kSet, "/datas/13/data", R"("trucks/missing.json")",
     {"catalogue 'main': item 'truck_van' (Truck): key 'data': no file '/trucks/missing.json'",
      "level 'level_01': catalogue 'main': item 'truck_van'", "going on to level_06"},
     true, false, 0, R"("trucks/truck_van.json")"},
    {"catalogue list of the wrong type", "catalogue/main.json", Damage::kSet, "/datas", "5",
     {"catalogue/main.json: field 'datas': expected an array"}, false},
    {"catalogue stage without its scene", "catalogue/levels.json", Damage::kSet, "/datas/1/data", R"("stages/missing.scene")",
     {"stages/missing.scene' not found",
      "level 'level_05': key 'stage_name': stage scene '/stages/missing.scene' could not be loaded",
      "level_05 cannot be played: going on to level_06"}},
    {"showroom not in the catalogue", "catalogue/levels.json", Damage::kRemove, "/datas/5", "",
     {"vehicle mall: the catalogue has no stage \"vehicle_mall\"; the showroom is skipped"}, true, false, 0,
     R"({"name": "vehicle_mall", "type": "Stage", "data": "stages/vehicle_mall.scene"})", kThroughTheShowroom},
    {"showroom scene missing", "stages/vehicle_mall.scene", Damage::kDelete, "", "",
     {"vehicle mall: stage scene '/stages/vehicle_mall.scene' could not be loaded; the showroom is skipped"}, true, false, 0,
     nullptr, kThroughTheShowroom},
    // Configuration
    {"level number that is not one", "config/level_config.json", Damage::kSet, "/levels/0/player_health", R"("lots")",
     {"level_config.json: level 'level_01': player_health \"lots\" is not a whole number", "cannot build",
      "going on to level_02"}},
    {"level naming a stage the catalogue lacks", "config/level_config.json", Damage::kSet, "/levels/0/stage_name",
     R"("stage_moon")", {"level_config.json: level 'level_01': key 'stage_name': the catalogue has no Stage \"stage_moon\"",
      "going on to level_02"}},
    {"level without its truck", "config/level_config.json", Damage::kRemove, "/levels/0/truck_name", "",
     {"level_config.json: level 'level_01': key 'truck_name': the catalogue has no Truck \"\"", "going on to level_02"}},
    {"level naming elements the catalogue lacks", "config/level_config.json", Damage::kSet, "/levels/0/elements_prefabs",
     R"("level_99_elements")",
     {"level_config.json: level 'level_01': key 'elements_prefabs': the catalogue has no Prefab \"level_99_elements\"",
      "going on to level_02"}},
    {"level list of the wrong type", "config/level_config.json", Damage::kSet, "/levels", R"({"a": 1})",
     {"config/level_config.json: field 'levels': expected an array, found an object"}, false},
    {"sound without its file", "config/audio_config.json", Damage::kSet, "/0/path", R"("sounds/missing.wav")",
     {"config/audio_config.json: sound 'GearSound', key 'path'", "sounds/missing.wav"}},
    {"vibration table not JSON", "config/vibrate_config.json", Damage::kGarbage, "", "",
     {"config/vibrate_config.json: invalid JSON"}, false},
    {"finish shares not JSON", "config/end_point_progress.json", Damage::kGarbage, "", "",
     {"config/end_point_progress.json: invalid JSON"}},
    {"module template not JSON", "modules/level_system.json", Damage::kGarbage, "", "",
     {"modules/level_system.json: invalid JSON"}, false},
    {"physics layers not JSON", "physics_layers.json", Damage::kGarbage, "", "", {"physics_layers.json: not JSON"}, false,
     false, 1},
    {"start-up scene not JSON", "scenes/startup.json", Damage::kGarbage, "", "", {"scenes/startup.json: invalid JSON"}, false,
     false, 1},
    {"settings not JSON", "save:settings.json", Damage::kGarbage, "", "", {"damaged settings file", "settings.json"}},
    {"save record that does not decipher", "save:Save/dockrun_game_data", Damage::kGarbage, "", "",
     {"save file '", "Save/dockrun_game_data' does not decipher"}},
    // Templates, scenes and level files
    {"level part placed with text", "levels/level_01_elements.json", Damage::kSet, "/children/0/position", R"("here")",
     {"levels/level_01_elements.json: field 'children[0].position': expected an object or an array, found text",
      "going on to level_02"}},
    {"level naming a missing template", "levels/level_01_elements.json", Damage::kSet, "/children/1/children/0/template",
     R"("templates/missing.json")",
     {"levels/level_01_elements.json: field 'children[1].children[0].template'", "templates/missing.json"}},
    {"level point referring to nothing", "levels/level_01_elements.json", Damage::kSet, "/components/0/points/0/point",
     R"({"ref": "no_such"})", {"levels/level_01_elements.json: field 'components[0].points[0].point': no object at path 'no_such'"}},
    {"level component without its class", "levels/level_01_elements.json", Damage::kRemove, "/components/0/$type", "",
     {"levels/level_01_elements.json: field 'components[0]': a component needs its class in \"$type\""}},
    // Every level has air walls: after twenty levels tried the player is kept at the first.
    {"template not JSON", "templates/level_parts/air_wall.json", Damage::kGarbage, "", "",
     {"templates/level_parts/air_wall.json: invalid JSON",
      "no level from level_01 to level_21 can be played: the player stays at level_01"}, false},
    {"stage collider sized with text", "stages/stage_port.scene", Damage::kSet, "/objects/0/children/2/components/0/size",
     R"("big")", {"stages/stage_port.scene: field 'objects[0].children[2].components[0].size'", "going on to level_06"}},
    // Truck files
    {"truck template with a list of the wrong type", "trucks/truck_van.json", Damage::kSet, "/components/0/points", "7",
     {"trucks/truck_van.json: field 'components[0].points'", "going on to level_06"}},
    {"truck speed written as a word", "trucks/truck_van_info.json", Damage::kSet, "/truck_config/0/max_front_speed",
     R"("fast")", {"trucks/truck_van_info.json: field 'truck_config[0].max_front_speed': 'fast' is not a valid number",
                   "going on to level_06"}},
    {"truck tuning without the truck's entry", "trucks/truck_van_info.json", Damage::kRemove, "/truck_config/0", "",
     {"trucks/truck_van_info.json: key 'truck_config': no entry named 'truck'"}},
    // Sequences
    {"show clip length written as a word", "shows/opening_default.json", Damage::kSet, "/tracks/0/clips/0/duration",
     R"("long")", {"shows/opening_default.json: field 'tracks[0].clips[0].duration': 'long' is not a valid number"}, false},
    {"show without its tracks", "shows/opening_default.json", Damage::kRemove, "/tracks", "",
     {"shows/opening_default.json: the opening show ended without its \"LevelReady\" signal"}, false},
    {"show file missing", "shows/opening_default.json", Damage::kDelete, "", "",
     {"sequence 'shows/opening_default.json' not found"}, false},
    // Sounds, sprites, fonts
    {"sound that is no sound", "sounds/gear.wav", Damage::kGarbage, "", "",
     {"sound 'GearSound', key 'path': audio clip 'sounds/gear.wav': neither a WAV nor an Ogg Vorbis file"}},
    {"music file missing", "sounds/theme_port.wav", Damage::kDelete, "", "",
     {"sound 'PortSound', key 'path'", "sounds/theme_port.wav' not found"}},
    {"sprite that is no image", "ui/controls/steering_wheel.png", Damage::kGarbage, "", "",
     {"texture 'ui/controls/steering_wheel.png' is not an image"}, true, true},
    {"sprite missing", "ui/controls/steering_wheel.png", Damage::kDelete, "", "",
     {"asset 'ui/controls/steering_wheel.png' not found"}, true, true},
    {"font that is no font", "fonts/DejaVuSans.ttf", Damage::kGarbage, "", "",
     {"font 'fonts/DejaVuSans.ttf' is not a TrueType font"}, true, true},
};

// Returns void because gtest's ASSERT macros need that. A failed one marks the test as failed and
// leaves this function, not its caller.
void Apply(const BadDataCase& c, const std::string& data, const std::string& save) {
  const std::string file = std::string(c.file);
  // The prefix counts only at position 0, and substr(5) drops its five characters:
  // "save:settings.json" becomes settings.json directly under the save folder.
  const std::string path = file.rfind("save:", 0) == 0 ? save + "/" + file.substr(5) : data + "/" + file;
  // An output stream does not create folders, so a missing parent would make the write below fail
  // without a word. Folders that exist are left alone.
  fs::create_directories(fs::path(path).parent_path());
  switch (c.damage) {
    case Damage::kGarbage:
      // The length is given because the text starts with a zero byte; from the pointer alone the
      // string would come out empty. The same ten bytes replace JSON, images, sounds and fonts
      // alike.
      std::ofstream(path, std::ios::binary) << std::string("\0garbage{[", 10);
      return;
    case Damage::kDelete:
      // remove returns false when there was nothing to delete, so a row with an outdated path
      // fails here instead of passing for a missing file.
      ASSERT_TRUE(fs::remove(path)) << path;
      return;
    case Damage::kSet:
    case Damage::kRemove: {
      nlohmann::json doc = nlohmann::json::parse(engine::Files::ReadAll(path));
      const nlohmann::json::json_pointer at(c.pointer);
      // This has to come before doc[at], which would create a missing key on a document that can
      // be changed. It means kSet replaces a value and never adds one.
      ASSERT_TRUE(doc.contains(at)) << c.file << " has nothing at " << c.pointer;
      // An index keeps pointing at something when entries are moved or inserted. This makes such a
      // row fail here, rather than damage a different entry and then miss its log line.
      if (c.was) {
        ASSERT_EQ(doc[at], nlohmann::json::parse(c.was)) << c.file << " changed: the case must point elsewhere";
      }
      // Removal goes through the parent, since an array erases by number and an object by key.
      // "/truck_config/0" takes out element 0 and moves the later ones down, while
      // "/levels/0/truck_name" erases a key. The cast gives both branches the type void, as
      // erasing by key returns a count.
      if (c.damage == Damage::kSet)
        doc[at] = nlohmann::json::parse(c.value);
      else
        doc[at.parent_pointer()].is_array() ? doc[at.parent_pointer()].erase(std::stoul(at.back()))
                                            : static_cast<void>(doc[at.parent_pointer()].erase(at.back()));
      // The stream is a temporary, so the file is closed at the end of this statement and complete
      // before the game opens it.
      std::ofstream(path) << doc.dump(1);
      return;
    }
  }
}

TEST(BadData, EachDamagedFileIsNamedWithItsKeyAndTheGameEndsItsFramesWithoutCrashing) {
  for (const BadDataCase& c : kCases) {
    SCOPED_TRACE(c.title);
    test::TempDir data;  // a copy: the damage never reaches the shipped files
    fs::copy(test::GameDataDir(), data.path(), fs::copy_options::recursive);
    test::TempDir save;
    if (std::string(c.file).rfind("save:", 0) == 0) {
      // A first launch writes the records, so the damage falls on a file the game wrote itself.
      ASSERT_EQ(std::system((std::string(DOCKRUN_BINARY) + " --data " + data.path() + " --headless --frames 20 --save-dir " +
                             save.path() + " --log - >/dev/null 2>&1")
                                .c_str()),
                0);
    }
    Apply(c, data.path(), save.path());
    const std::string log = save.File("run.log");
    const std::string options = c.options ? c.options
                                : c.drawn ? " --frames 300 --screenshot " + save.File("shot.png") + " --level 1"
                                          : " --headless --frames 600 --level 1";
    const int raw = std::system((std::string(DOCKRUN_BINARY) + " --data " + data.path() + options + " --save-dir " +
                                 save.path() + " --log " + log + " >/dev/null 2>" + save.File("stderr.txt"))
                                    .c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "the game did not end by itself (signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0) << ")";
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    // What stops the game before its log file opens is on stderr only.
    const std::string text = engine::Files::TryReadAll(log).value_or("") + engine::Files::ReadAll(save.File("stderr.txt"));
    for (const std::string& expected : c.logged) EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("level_ready") != std::string::npos, c.plays) << "whether the level still gets ready";
  }
}
}  // namespace
