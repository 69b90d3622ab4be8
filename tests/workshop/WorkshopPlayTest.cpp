// The workshop in use: the editor driven through the pointer events a person's mouse or finger makes
// (place from the palette, drag, undo, refusals), saved with the expert's recorded route, read back,
// the saved level built and won by the expert in the game as its own process and its data passing
// the content tests; the proving's players run beside the editor's frames; a test drive is the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/GameStart.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "app/WorkshopRuns.h"
#include "engine/frame_loop/Engine.h"
#include "engine/platform/Files.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "workshop/CrossingPart.h"
#include "workshop/LevelFiles.h"
#include "workshop/LevelWorkshop.h"

namespace {
namespace fs = std::filesystem;
using engine::Vector2;

struct Workshop {
  test::TempDir dir;
  std::string data;
  std::unique_ptr<test::TestEngine> engine;
  std::unique_ptr<GameServices> services;
  std::unique_ptr<test::UiDriver> ui;
  LevelWorkshop* workshop = nullptr;

  Workshop(int level, int width, int height, std::vector<std::string> drive_options = {}) : data(dir.File("data")) {
    fs::copy(test::GameDataDir(), data, fs::copy_options::recursive);
    engine = std::make_unique<test::TestEngine>(0, data);
    RegisterGameClasses();
    services = std::make_unique<GameServices>(**engine);
    engine::Screen::SetSize(width, height);
    workshop = engine->world().CreateGameObject("workshop")->AddComponent<LevelWorkshop>();
    workshop->Open(data, level, std::make_unique<WorkshopRuns>(DOCKRUN_BINARY, data, std::move(drive_options)));
    ui = std::make_unique<test::UiDriver>(**engine);
    ui->StepFrames(2);
  }
  const LevelDocument& level() { return workshop->editor().level(); }
  Vector2 At(double x, double z) { return workshop->view().ScreenOf({static_cast<float>(x), static_cast<float>(z)}); }
  void Tap(Vector2 p) {
    ui->Down(p);
    ui->Up(p);
  }
  // Steps frames in real time until done() holds (the jobs run in dockruns of their own).
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      ui->StepFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // With DOCKRUN_SHOT_DIR set, the screen as it stands is drawn offscreen to DIR/name.png.
  void Shot(const std::string& name) {
    const char* dir = std::getenv("DOCKRUN_SHOT_DIR");
    if (!dir) return;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    engine::OffscreenContext context(width, height);
    engine::Renderer renderer((*engine)->assets());
    context.Bind();
    renderer.Render(width, height, 1.0f);
    engine::WritePng(std::string(dir) + "/" + name + ".png", width, height, engine::ReadPixelsTopDown(width, height));
  }
  std::optional<size_t> PartAt(double x, double z) {
    for (size_t i = 0; i < level().parts.size(); ++i)
      if (level().parts[i].x == x && level().parts[i].z == z) return i;
    return std::nullopt;
  }
};

int Shell(const std::string& command) { return std::system(command.c_str()); }
}  // namespace

TEST(WorkshopPlay, PlaceMoveUndoAndSaveThroughThePointerThenTheExpertWinsTheSavedLevel) {
  Workshop w(1, 1080, 1920);
  const LevelDocument loaded = w.level();
  // A tap on the palette arms the cone; a tap on the stage places it on the grid.
  w.ui->Press("workshop_ui", "palette_cone");
  w.Tap(w.At(4.1, -8.2));
  ASSERT_TRUE(w.PartAt(4, -8)) << w.workshop->message();
  EXPECT_EQ(w.level().parts.size(), loaded.parts.size() + 1);
  // A second tap elsewhere places another; a tap on the armed entry disarms it.
  w.ui->Press("workshop_ui", "palette_cone");
  // Drag the new cone two metres north and one east.
  const Vector2 from = w.At(4, -8), to = w.At(5, -6);
  w.ui->DragPath({from, {from.x + 20, from.y + 20}, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
  ASSERT_TRUE(w.PartAt(5, -6)) << w.workshop->message();
  EXPECT_FALSE(w.PartAt(4, -8));
  // A drag from the palette places a barrier where it is let go.
  const Vector2 drop = w.At(-3, -12);
  w.ui->DragPath({w.ui->CenterOf("workshop_ui", "palette_barrier"), {drop.x, drop.y - 200}, drop});
  ASSERT_TRUE(w.PartAt(-3, -12)) << w.workshop->message();
  w.ui->Press("workshop_ui", "button_undo");
  EXPECT_FALSE(w.PartAt(-3, -12));
  EXPECT_FALSE(w.workshop->selected()) << "the barrier picked is gone; nothing else is picked in its place";
  w.ui->Press("workshop_ui", "button_undo");
  EXPECT_TRUE(w.PartAt(4, -8)) << "undo takes the drag back";
  w.ui->Press("workshop_ui", "button_redo");
  ASSERT_TRUE(w.PartAt(5, -6));
  w.Shot("workshop_portrait_moved");

  // Bad input is refused at once, with its reason on the screen, and changes nothing.
  const LevelDocument before = w.level();
  w.ui->Press("workshop_ui", "button_start");
  w.Tap(w.At(-7.5, -9.2));  // onto a container
  EXPECT_NE(w.ui->Text("workshop_ui", "message").find("is inside 'container_orange'"), std::string::npos) << w.ui->Text("workshop_ui", "message");
  w.ui->Press("workshop_ui", "button_truck");  // the semi: 12 m, the bay 11 m
  EXPECT_NE(w.ui->Text("workshop_ui", "message").find("no truck of this level fits"), std::string::npos) << w.ui->Text("workshop_ui", "message");
  EXPECT_EQ(w.level(), before);
  w.Shot("workshop_portrait_refused");

  // Save: the files at once, then the expert's route from its win.
  w.ui->Press("workshop_ui", "button_save");
  ASSERT_TRUE(w.WaitFor([&] { return w.workshop->message().find("reference route") != std::string::npos &&
                                     w.workshop->message().find("drives it") == std::string::npos; }, 60))
      << w.workshop->message();
  EXPECT_EQ(w.workshop->message(), "saved, with the expert's reference route");
  const auto route = nlohmann::json::parse(engine::Files::ReadAll(engine::Files::Join(w.data, LevelFiles::RouteKey(1))));
  ASSERT_TRUE(route.is_array());
  EXPECT_GE(route.size(), 5u);
  EXPECT_EQ(LevelFiles::Load(w.data, 1), w.level()) << "read back as it was saved";
  EXPECT_FALSE(w.workshop->editor().Changed());

  // The saved level in the game as shipped levels are played: built, and won by the expert; and the
  // data it was saved into passes the content tests that hold the shipped levels to their rules.
  EXPECT_EQ(Shell(std::string(DOCKRUN_BINARY) + " --data '" + w.data + "' --autopilot --levels 1 --log - >/dev/null 2>&1"), 0);
  EXPECT_EQ(Shell("DOCKRUN_DATA_DIR='" + w.data + "' " + DOCKRUN_CONTENT_TEST + " >/dev/null 2>&1"), 0);
}

TEST(WorkshopPlay, ProvingRunsTheThreePlayersBesideTheFramesAndSaysWhyALevelCannotBeWon) {
  Workshop w(1, 1280, 800);
  w.ui->Press("workshop_ui", "button_prove");
  EXPECT_TRUE(w.workshop->proved().empty());
  long long frames = 0;
  ASSERT_TRUE(w.WaitFor([&] { return ++frames, !w.workshop->proved().empty(); }, 90)) << w.workshop->message();
  EXPECT_GT(frames, 3) << "the editor's frames went on while the players played";
  ASSERT_EQ(w.workshop->proved().size(), 3u);
  for (const ProvedSkill& s : w.workshop->proved()) {
    SCOPED_TRACE(s.skill);
    EXPECT_TRUE(s.came_up);
    EXPECT_GE(s.attempts, 1);
  }
  EXPECT_TRUE(w.workshop->proved()[2].won) << "the expert wins level 1";
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("expert: won"), std::string::npos) << w.ui->Text("workshop_ui", "info");

  // A wall across the lane leaves no way: the expert loses, and the panel says why.
  LevelEditor& editor = w.workshop->editor();
  ASSERT_EQ(editor.Place("templates/level_parts/wall_brick.json", 0, -3, 0, std::array<double, 3>{21, 2, 1}), "");
  ASSERT_EQ(editor.SetTime(5), "");  // a short clock, so the players' three attempts end soon
  w.workshop->Refresh();
  w.ui->Press("workshop_ui", "button_prove");
  ASSERT_TRUE(w.WaitFor([&] { return !w.workshop->proved().empty(); }, 120)) << w.workshop->message();
  const ProvedSkill& expert = w.workshop->proved()[2];
  EXPECT_FALSE(expert.won);
  EXPECT_NE(expert.why, "");
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("why: "), std::string::npos) << w.ui->Text("workshop_ui", "info");
  EXPECT_TRUE(expert.best_way.empty()) << "walled off: no way goes anywhere nearer the bay";
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("no way at all from the start"), std::string::npos) << w.ui->Text("workshop_ui", "info");
  w.Shot("workshop_desktop_unwinnable");

  // Too little time: the expert has its way, and runs out of time on it; the way is drawn.
  ASSERT_TRUE(editor.Undo());  // the clock
  ASSERT_TRUE(editor.Undo());  // the wall
  ASSERT_EQ(editor.SetTime(5), "");
  w.workshop->Refresh();
  w.ui->Press("workshop_ui", "button_prove");
  ASSERT_TRUE(w.WaitFor([&] { return !w.workshop->proved().empty(); }, 120)) << w.workshop->message();
  const ProvedSkill& late = w.workshop->proved()[2];
  EXPECT_FALSE(late.won);
  EXPECT_EQ(late.why, "no time: the clock ran out");
  ASSERT_GT(late.best_way.size(), 1u);
  EXPECT_NEAR(late.best_way.back().second, 6, 6) << "its way ends in the bay";
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("way (magenta) ends at"), std::string::npos) << w.ui->Text("workshop_ui", "info");
  // The novice and the casual player ran out of time too: where each got stuck is drawn beside the
  // expert's way, its last way from where it stood then.
  for (const ProvedSkill& s : {w.workshop->proved()[0], w.workshop->proved()[1]}) {
    SCOPED_TRACE(s.skill);
    EXPECT_FALSE(s.won);
    ASSERT_GT(s.best_way.size(), 1u);
    ASSERT_TRUE(s.stuck_at);
    EXPECT_GT(s.stuck_at->second, w.level().start.z) << "it had set off from the start";
    engine::GameObject* drawn = (*w.engine)->world().FindGameObject("way_" + s.skill);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->transform()->Find("stuck"), nullptr);
  }
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("(cyan, stuck at ("), std::string::npos) << w.ui->Text("workshop_ui", "info");
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("(orange, stuck at ("), std::string::npos) << w.ui->Text("workshop_ui", "info");
  w.Shot("workshop_desktop_out_of_time");
}

TEST(WorkshopPlay, ATestDrivePlaysTheLevelAsItStandsInTheGameAndTheEditorIsWhereItWasAfter) {
  // The test drive is the game itself at the level; here headless, drawing its frame 240 offscreen.
  test::TempDir shots;
  const char* dir = std::getenv("DOCKRUN_SHOT_DIR");
  const std::string shot = (dir ? std::string(dir) : shots.path()) + "/workshop_test_drive.png";
  Workshop w(1, 1080, 1920, {"--screenshot", shot, "--frames", "240", "--size", "540x960"});
  ASSERT_EQ(w.workshop->editor().Place("templates/level_parts/barrier.json", 0, -9), "");  // unsaved: only the drive sees it
  w.workshop->Refresh();
  const LevelDocument editing = w.level();
  w.ui->Press("workshop_ui", "button_test_drive");
  EXPECT_NE(w.workshop->message().find("test drive"), std::string::npos);
  ASSERT_TRUE(w.WaitFor([&] { return w.workshop->message().find("back from the test drive") != std::string::npos; }, 60))
      << w.workshop->message();
  EXPECT_TRUE(fs::is_regular_file(shot)) << "the game drew the level";
  EXPECT_EQ(w.level(), editing) << "the editor is where it was";
  EXPECT_TRUE(w.workshop->editor().Changed()) << "nothing was saved into the data";
  EXPECT_NE(LevelFiles::Load(w.data, 1), editing);
}

TEST(WorkshopPlay, APlayersRunIsReadForItsResultPlanningAndLastPlan) {
  // As a player's dockrun prints it: an attempt lost with one plan, then a win with three.
  const std::string out =
      "autopilot: level 7 plan (start): 55.900002 m, 227 nodes, 0.019268 s\n"
      "level 7: lost (no way found) after 12.0 s, 0 hits (1 plan, 0.250 s of planning)\n"
      "autopilot: level 7 plan (stuck): 12.340000 m towards the bay, 6000 nodes, 0.014711 s\n"
      "autopilot: level 7 way: 0.00,-18.00 0.10,-17.00 0.25,-16.40\n"
      "autopilot: level 7 ended at 0.25,-16.40\n"
      "level 7: attempt 2, won in 31.2 s, 1 hit (3 plans, 0.125 s of planning)\n"
      "player: {\"attempts\":[{\"hearts_lost\":0,\"reason\":\"no way found\",\"seconds\":12.0,\"won\":false},"
      "{\"hearts_lost\":1,\"reason\":\"\",\"seconds\":31.2,\"won\":true}],\"came_up\":true,\"level\":7,\"player\":0,\"skill\":\"casual\"}\n";
  const ProvedSkill s = ReadProvedSkill("casual", 7, out);
  EXPECT_TRUE(s.won);
  EXPECT_EQ(s.attempts, 2);
  EXPECT_EQ(s.hearts_lost, 1);
  EXPECT_DOUBLE_EQ(s.planning_seconds, 0.375) << "every attempt's planning, one plan or many";
  EXPECT_EQ(s.last_plan, "12.3 m towards the bay");
  const std::vector<std::pair<double, double>> way = {{0, -18}, {0.1, -17}, {0.25, -16.4}};
  EXPECT_EQ(s.best_way, way);
  EXPECT_EQ(s.stuck_at, (std::pair{0.25, -16.4})) << "where the lost attempt left the truck";
  EXPECT_THROW(ReadProvedSkill("casual", 8, out), std::runtime_error) << "no line for level 8";
}

TEST(WorkshopPlay, ASecondFingerOnTheStageDoesNotTakeOverTheFirstOnesDrag) {
  Workshop w(1, 1080, 1920);
  const std::optional<size_t> cone = w.PartAt(-3.6, 0.3);
  ASSERT_TRUE(cone);
  const Vector2 from = w.At(-3.6, 0.3), to = w.At(-3.5, -3.5), elsewhere = w.At(3, -10);
  w.ui->Down(from, 0);
  w.ui->Move({from.x, from.y - 30}, 0);
  w.ui->Down(elsewhere, 1);  // a second finger lands and lifts while the first drags
  w.ui->Up(elsewhere, 1);
  w.ui->Move(to, 0);
  w.ui->Up(to, 0);
  EXPECT_TRUE(w.PartAt(-3.5, -3.5)) << w.workshop->message();
  EXPECT_EQ(w.level().parts.size(), LevelFiles::Load(w.data, 1).parts.size()) << "the second finger placed nothing";
}

TEST(WorkshopPlay, AShareChangedAndSavedIsWhatTheFinishTablesGeneratorWritesFromItsInput) {
  Workshop w(4, 1280, 800);
  // The data folder with the generator and its input beside it, as in the repository.
  const std::string tools = w.dir.File("tools"), given = LevelFiles::SharesInputPath(test::GameDataDir());
  ASSERT_FALSE(given.empty()) << "the repository's generator stands beside its data";
  fs::create_directories(tools);
  fs::copy_file(fs::path(given).parent_path() / "make_end_point_data.py", tools + "/make_end_point_data.py");
  fs::copy_file(given, tools + "/level_shares.json");
  ASSERT_EQ(LevelFiles::SharesInputPath(w.data), tools + "/level_shares.json");
  const double share = w.level().required_share;
  w.ui->Press("workshop_ui", "button_share_less");
  w.ui->Press("workshop_ui", "button_save");
  ASSERT_NE(w.workshop->message().find("saved"), std::string::npos) << w.workshop->message();
  ASSERT_NEAR(LevelFiles::Load(w.data, 4).required_share, share - 0.05, 1e-9);
  // The generator run afresh writes the table the workshop saved, byte for byte.
  const std::string out = w.dir.File("generated");
  ASSERT_EQ(Shell("python3 '" + tools + "/make_end_point_data.py' '" + out + "'"), 0);
  EXPECT_EQ(engine::Files::ReadAll(out + "/" + LevelFiles::kSharesKey), engine::Files::ReadAll(w.data + "/" + LevelFiles::kSharesKey));
}

TEST(WorkshopPlay, TheCrossingIsPickedDeletedPlacedTurnedAndMovedAsOneAndTheGamesCarCrossesItsTurnedRoadOnRed) {
  test::TempDir saved;
  {
    Workshop w(21, 1280, 800);
    const size_t walls = w.level().bounds.size();
    // A tap on the road picks the crossing; Delete takes it away with its road's air walls.
    w.Tap(w.At(-10, -12));
    ASSERT_NE(w.workshop->message().find("picked the crossing"), std::string::npos) << w.workshop->message();
    w.ui->Press("workshop_ui", "button_delete");
    ASSERT_FALSE(w.level().crossing) << w.workshop->message();
    EXPECT_EQ(w.level().bounds.size(), walls - 2);
    // A new one dragged from the palette, let go over the lane (on the grid).
    const Vector2 drop = w.At(0.2, -11.9);
    w.ui->DragPath({w.ui->CenterOf("workshop_ui", "palette_crossing"), {drop.x, drop.y - 150}, drop});
    ASSERT_TRUE(w.level().crossing) << w.workshop->message();
    EXPECT_EQ(w.level().crossing->pose, (GroundPose{0, -12, 0}));
    // Picked as placed: Turn turns it a step, road, heads and car's way together.
    w.ui->Press("workshop_ui", "button_turn_right");
    ASSERT_EQ(w.level().crossing->pose.yaw, 15) << w.workshop->message();
    const CarWay way = CrossingCarWay(*w.level().crossing);
    EXPECT_NEAR(way.to_x, 36 * std::cos(15 * M_PI / 180), 1e-6);
    EXPECT_NEAR(way.to_z, -12 - 36 * std::sin(15 * M_PI / 180), 1e-6);
    // Dragged 3 m north its car would run into the lane's wall: refused, and it stays.
    const double road_z = -12 + 10 * std::tan(15 * M_PI / 180);
    const Vector2 grab = w.At(-10, road_z), north = w.At(-10, road_z + 3);
    w.ui->DragPath({grab, {grab.x, grab.y + 20}, north});
    EXPECT_NE(w.workshop->message().find("its car would run into 'wall_brick'"), std::string::npos) << w.workshop->message();
    EXPECT_EQ(w.level().crossing->pose, (GroundPose{0, -12, 15}));
    // One metre south it works.
    const Vector2 south = w.At(-10, road_z - 1);
    w.ui->DragPath({grab, {grab.x, grab.y - 20}, south});
    ASSERT_EQ(w.level().crossing->pose, (GroundPose{0, -13, 15})) << w.workshop->message();
    // A second crossing is refused.
    w.ui->Press("workshop_ui", "palette_crossing");
    w.Tap(w.At(0, 0));
    EXPECT_NE(w.workshop->message().find("has its crossing already"), std::string::npos) << w.workshop->message();
    w.Shot("workshop_desktop_crossing_turned");
    w.ui->Press("workshop_ui", "button_save");
    const LevelDocument back = LevelFiles::Load(w.data, 21);
    ASSERT_TRUE(back.crossing);
    EXPECT_EQ(back.crossing->pose, (GroundPose{0, -13, 15}));
    fs::copy(w.data, saved.File("data"), fs::copy_options::recursive);
  }
  // The game plays the saved crossing: red at the start, the car sent along the turned road across the
  // course (through the crossing's middle) and gone by green.
  test::GameBoot::Options options;
  options.data_dir = saved.File("data");
  test::PlayHarness play(options, 21);
  ASSERT_TRUE(play.WaitForLevel());
  engine::Transform* point = play.game().ElementsPoint("signal_light");
  ASSERT_NE(point, nullptr) << "the game finds the light by its point";
  auto* light = point->game_object()->GetComponent<DockrunSignalLight>();
  ASSERT_TRUE(light && light->ai_car && light->red_light && light->green_light);
  EXPECT_NEAR(point->position().z, -13, 1e-4);
  engine::GameObject* car = light->ai_car->game_object();
  ASSERT_TRUE(light->red_light->game_object()->active_in_hierarchy());
  play.Drive(0, 0.1);  // the first touch starts the light
  float min_x = 1e9f, max_x = -1e9f, off_road = 0;
  bool red_while_crossing = true;
  ASSERT_TRUE(play.WaitFor([&] {
    if (car->active_self()) {
      const engine::Vector3 at = car->transform()->position();
      min_x = std::min(min_x, at.x), max_x = std::max(max_x, at.x);
      // On the turned road: z = -13 - x tan 15 degrees.
      off_road = std::max(off_road, std::fabs(at.z - (-13 - at.x * static_cast<float>(std::tan(15 * M_PI / 180)))));
      red_while_crossing = red_while_crossing && light->red_light->game_object()->active_in_hierarchy();
    }
    return light->green_light->game_object()->active_in_hierarchy();
  }, 20));
  EXPECT_LT(min_x, -20) << "the car came from one end of the road";
  EXPECT_GT(max_x, 20) << "and went to the other, across the course";
  EXPECT_LT(off_road, 0.2f) << "along the road as it was turned";
  EXPECT_TRUE(red_while_crossing) << "it crossed on red";
  EXPECT_FALSE(car->active_self()) << "and is gone by green";
}

TEST(WorkshopPlay, APartDraggedFromThePaletteShowsItsGhostOnTheGridWhereItWouldGoAndNoneOverThePanels) {
  Workshop w(1, 540, 960);
  const size_t parts = w.level().parts.size();
  const Vector2 from = w.ui->CenterOf("workshop_ui", "palette_barrier"), over = w.At(-2.8, -11.7), later = w.At(2.2, -12.2);
  EXPECT_FALSE(w.workshop->view().GhostAt());
  w.ui->Down(from);
  w.ui->Move({from.x, from.y + 40});
  EXPECT_FALSE(w.workshop->view().GhostAt()) << "over the palette: no ghost on the stage";
  w.ui->Move(over);
  ASSERT_TRUE(w.workshop->view().GhostAt());
  EXPECT_EQ(w.workshop->view().GhostAt()->x, -3);
  EXPECT_EQ(w.workshop->view().GhostAt()->y, -11.5);
  w.ui->Move(later);
  ASSERT_TRUE(w.workshop->view().GhostAt());
  EXPECT_EQ(w.workshop->view().GhostAt()->x, 2) << "it follows the finger";
  EXPECT_EQ(w.workshop->view().GhostAt()->y, -12);
  EXPECT_EQ(w.level().parts.size(), parts) << "nothing is placed before it is let go";
  w.Shot("workshop_portrait_ghost");
  w.ui->Up(later);
  EXPECT_TRUE(w.PartAt(2, -12)) << w.workshop->message();
  EXPECT_FALSE(w.workshop->view().GhostAt()) << "placed: the ghost is gone";
  // The crossing's ghost is the whole crossing; let go over the panels, nothing is placed.
  w.ui->Down(w.ui->CenterOf("workshop_ui", "palette_crossing"));
  w.ui->Move(w.At(0, -14));
  ASSERT_TRUE(w.workshop->view().GhostAt());
  w.Shot("workshop_portrait_crossing_ghost");
  const Vector2 panel = w.ui->CenterOf("workshop_ui", "button_save");
  w.ui->Move(panel);
  EXPECT_FALSE(w.workshop->view().GhostAt());
  w.ui->Up(panel);
  EXPECT_FALSE(w.level().crossing);
  EXPECT_FALSE(w.workshop->view().GhostAt());
}

TEST(WorkshopPlay, APickedWallOrDecalIsResizedOnTheGridFromTheSidePanelAndNotBelowItsMinimum) {
  Workshop w(21, 540, 960);
  const auto wall = w.PartAt(-5.5, -2.75);  // a brick wall 1 x 9.5 m beside the lane
  ASSERT_TRUE(wall);
  w.Tap(w.At(-5.5, -2));
  ASSERT_EQ(w.workshop->selected(), wall) << w.workshop->message();
  const auto size = [&] { return std::pair{(*w.level().parts[*wall].scale)[0], (*w.level().parts[*wall].scale)[2]}; };
  w.ui->Press("workshop_ui", "button_bay_longer");
  EXPECT_EQ(size(), (std::pair{1.0, 10.0})) << w.workshop->message();
  w.ui->Press("workshop_ui", "button_bay_narrower");
  EXPECT_EQ(size(), (std::pair{0.5, 10.0})) << w.workshop->message();
  EXPECT_NE(w.ui->Text("workshop_ui", "info").find("0.5 x 10 m"), std::string::npos) << w.ui->Text("workshop_ui", "info");
  w.ui->Press("workshop_ui", "button_bay_narrower");
  EXPECT_NE(w.workshop->message().find("would be 0 x 10 m: a wall is at least 0.5 m thick"), std::string::npos) << w.workshop->message();
  EXPECT_EQ(size(), (std::pair{0.5, 10.0}));
  EXPECT_EQ(w.level().finish, LevelFiles::Load(w.data, 21).finish) << "the bay is not what was sized";
  w.Shot("workshop_portrait_wall_resized");

  // A lane line is resized along only, its width the line's; not shorter than half a metre.
  w.ui->Press("workshop_ui", "palette_lane_line");
  w.Tap(w.At(2, 0));
  const auto line = w.PartAt(2, 0);
  ASSERT_TRUE(line) << w.workshop->message();
  w.ui->Press("workshop_ui", "button_bay_wider");
  EXPECT_NE(w.workshop->message().find("keeps its line's width"), std::string::npos) << w.workshop->message();
  for (int i = 0; i < 11; ++i) w.ui->Press("workshop_ui", "button_bay_shorter");
  EXPECT_EQ((*w.level().parts[*line].scale)[2], 0.5);
  EXPECT_EQ((*w.level().parts[*line].scale)[0], 0.15);
  w.ui->Press("workshop_ui", "button_bay_shorter");
  EXPECT_NE(w.workshop->message().find("a decal is at least 0.5 m long"), std::string::npos) << w.workshop->message();
  // With nothing picked the same buttons size the bay.
  w.ui->Press("workshop_ui", "palette_lane_line");  // disarmed
  w.Tap(w.At(-12, 0));
  ASSERT_FALSE(w.workshop->selected());
  const double width = w.level().finish.width;
  w.ui->Press("workshop_ui", "button_bay_wider");
  EXPECT_NEAR(w.level().finish.width, width + 0.1, 1e-9) << w.workshop->message();
}
