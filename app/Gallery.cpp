/*
 * Makes a list of shots, each with a level, a file name and a staging function, and plays every
 * one in a new GalleryGame: wait until the level settles, run the stage, draw, save the PNG and
 * add a thumbnail. Stages advance the game themselves, so their frame counts are game time at 60
 * frames a second. A stage that returns false only causes a warning, and its picture is still
 * taken. The contact sheet and its index are written once, after the last shot.
 */
#include "app/Gallery.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/ContactSheet.h"
#include "app/GalleryGame.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUIEffectPanel.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "presentation/UISystem.h"
#include "runtime/WireCalls.h"

namespace fs = std::filesystem;
using names = GameUINames;

namespace {

constexpr int kSamples = 4;

// One picture to take. The stage gets a game that has already settled at the level, and the order
// of the list becomes the order of the cells on the sheet.
struct Shot {
  std::string file, label;
  int level;
  // Brings the booted game to the moment pictured; false when the game did not get there.
  std::function<bool(GalleryGame&)> stage;
};

// The loops over levels stop at or skip past the given count; the panel shots further down are
// listed whatever it is.
std::vector<Shot> Shots(int levels) {
  std::vector<Shot> shots;
  for (int level = 1; level <= levels; ++level) {
    char id[24];
    // Two digits keep the files in level order when sorted by name, level_09 before level_10.
    std::snprintf(id, sizeof id, "level_%02d", level);
    shots.push_back({std::string(id) + "_start.png", std::string(id) + " start", level, [](GalleryGame& g) {
                       // The result is kept while 20 more frames run, so even a level that timed
                       // out is pictured at the same point.
                       const bool playable = g.StepUntilPlayable();
                       g.Step(20);
                       return playable;
                     }});
    shots.push_back({std::string(id) + "_finish.png", std::string(id) + " parked", level, [](GalleryGame& g) {
                       g.StepUntilPlayable();
                       // False here means the truck or the finish point was not found, and there
                       // is no show to wait for.
                       if (!g.ParkInFinish()) return false;
                       // The green burst, the fireworks over the bay.
                       const bool won = g.StepUntil([&g] { return g.FinishShowStarted(); }, 8);
                       // Forty frames, two thirds of a second, let the effects spread before the
                       // picture.
                       g.Step(40);
                       return won;
                     }});
  }
  // Each truck driving off at speed, its exhaust smoking (the van's, the semi's and the long truck's
  // first levels).
  for (int level : {4, 6, 12}) {
    if (level > levels) continue;
    char id[24];
    std::snprintf(id, sizeof id, "level_%02d", level);
    shots.push_back({std::string(id) + "_driving.png", std::string(id) + " driving", level, [](GalleryGame& g) {
                       g.StepUntilPlayable();
                       // PlaceAtFinish hides the bonus offer by itself but HoldWheel does not, so
                       // it is done here first.
                       if (g.Shown(names::bonus_panel)) g.Panel(names::bonus_panel)->HideItem();
                       // The pointer is still down when the picture is drawn, 150 frames or 2.5
                       // seconds into the drive.
                       return g.HoldWheel(150);
                     }});
  }
  // The finish arrow over the bay from the gameplay camera, the truck short of the bay, at each of
  // the cameras' headings the levels use (0, 45, 135, 180, 270 and 315 degrees).
  for (int level : {9, 7, 4, 11, 18, 12}) {
    if (level > levels) continue;
    char id[24];
    std::snprintf(id, sizeof id, "level_%02d", level);
    shots.push_back({std::string(id) + "_bay.png", std::string(id) + " bay", level, [](GalleryGame& g) {
                       g.StepUntilPlayable();
                       // Stops 10 units short and, unlike ParkInFinish, sends no touch afterwards.
                       return g.PlaceAtFinish(10);
                     }});
  }
  // The panels, each brought up the way the game brings it up.
  const auto panel = [&](const char* file, const char* label, int level, std::function<bool(GalleryGame&)> stage) {
    shots.push_back({file, label, level, std::move(stage)});
  };
  panel("panel_home.png", "home panel", 4, [](GalleryGame& g) {
    const bool playable = g.StepUntilPlayable();
    g.Step(30);
    return playable;
  });
  panel("panel_game.png", "game panel", 4, [](GalleryGame& g) {
    // Shown as a level after the first is entered, then filled by the first touch.
    g.StepUntilPlayable();
    if (UIItem* p = g.Panel(names::game_panel)) p->ShowItem();
    Send(TruckControlUINames::truck_control_ui_on_start_control);
    g.Step(60);
    return g.Shown(names::game_panel);
  });
  panel("panel_teaching.png", "teaching panel", 1, [](GalleryGame& g) {
    // The result of the wait is ignored: what counts is whether the panel is still up after the 60
    // frames that follow.
    g.StepUntil([&g] { return g.Shown(names::teaching_panel); }, 12);
    g.Step(60);
    return g.Shown(names::teaching_panel);
  });
  panel("panel_bonus.png", "bonus panel", 5, [](GalleryGame& g) {
    g.StepUntil([&g] { return g.Shown(names::bonus_panel); }, 12);
    g.Step(60);
    return g.Shown(names::bonus_panel);
  });
  panel("panel_set.png", "settings panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    // Goes through the real button, so the panel opens by the game's own handler; false means the
    // button was not found.
    if (!g.Press(names::home_panel, "btn_set")) return false;
    g.Step(40);
    return g.Shown(names::set_panel);
  });
  panel("panel_victory.png", "victory panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    if (!g.ParkInFinish()) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(90);
    return g.Shown(names::victory_panel);
  });
  panel("panel_effect.png", "effect panel (coins)", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    if (!g.ParkInFinish()) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(60);
    if (!GameUIEffectPanel::instance) return false;
    UIItem* victory = g.Panel(names::victory_panel);
    engine::Transform* from = g.Find(names::victory_panel, "btn_next");
    auto* rect = from ? from->game_object()->GetComponent<engine::RectTransform>() : nullptr;
    // The coins start from the button, or from the whole panel if the button or its RectTransform
    // is not found.
    if (!rect) rect = victory ? victory->game_object()->GetComponent<engine::RectTransform>() : nullptr;
    GameUIEffectPanel::instance->GetItem(rect, 12, nullptr);
    g.Step(18);  // the coins mid-flight
    return true;
  });
  panel("panel_defeat.png", "defeat panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    Send(LevelSystemNames::game_defeat);
    g.Step(90);
    return g.Shown(names::defeat_panel);
  });
  panel("panel_durability.png", "durability panel", 4, [](GalleryGame& g) {
    // The offer comes from the second start after a defeat; the player closes the ads retries show.
    g.StepUntilPlayable();
    // At most two rounds of defeat and retry, each waiting up to 8 seconds for the offer; the loop
    // ends early once it is up.
    for (int attempt = 0; attempt < 2 && !g.Shown(names::durability_panel); ++attempt) {
      Send(LevelSystemNames::game_defeat);
      g.Step(60);
      g.Press(names::defeat_panel, "btn_retry");
      g.Step(10);
      engine::AdMediationSdk::Current().CloseShownAd();
      g.StepUntil([&g] { return g.Shown(names::durability_panel); }, 8);
    }
    g.Step(40);
    return g.Shown(names::durability_panel);
  });
  // Winning level 3 completes a truck: "next" on the victory panel leaves the level for the showroom.
  const auto to_showroom = [](GalleryGame& g) {
    g.StepUntilPlayable();
    // A null panel searches the whole world. The result is ignored because the shot can go on
    // without that button.
    g.Press(nullptr, "btn_later");  // the rating request level 3 asks first
    if (!g.ParkInFinish()) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(60);
    g.Press(names::victory_panel, "btn_next");
    return g.StepUntil([&g] { return g.Shown(names::unlock_panel); }, 12);
  };
  // The helper is captured by copy because the stage runs after this function has returned, when a
  // reference to the local would dangle.
  panel("panel_unlock.png", "unlock panel", 3, [to_showroom](GalleryGame& g) {
    if (!to_showroom(g)) return false;
    g.Step(150);  // the showroom loads behind it
    return g.Shown(names::unlock_panel);
  });
  panel("vehicle_mall.png", "vehicle_mall", 3, [to_showroom](GalleryGame& g) {
    if (!to_showroom(g)) return false;
    g.Step(150);
    // The showroom itself, without the panel over it.
    g.Panel(names::unlock_panel)->HideItem();
    // One more frame runs with the panel hidden before the picture is drawn.
    g.Step(1);
    return true;
  });
  return shots;
}

// The length of the list doubles as the highest level number, since Shots counts levels from 1.
int LevelCount(const std::string& data_dir) {
  const std::string key = "config/level_config.json";
  struct Row {
    std::string level_name;
    void Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, level_name); }
  };
  struct Levels {
    std::vector<Row> levels;
    void Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, levels); }
  };
  return static_cast<int>(engine::ParseJson<Levels>(engine::Files::ReadAll((fs::path(data_dir) / key).string()), key).levels.size());
}

}  // namespace

int RunGallery(const std::string& data_dir, const std::string& dir, int width, int height) {
  fs::create_directories(dir);
  // Made before any game and kept until the end: each game creates a renderer and drops it again,
  // and both need a live graphics context.
  engine::OffscreenContext context(width, height, kSamples);
  engine::Screen::SetSize(width, height);
  // Declared before the sheet so that it is destroyed after it, as the sheet refers to the font
  // loaded here.
  engine::AssetStore fonts(data_dir);
  const auto font = fonts.Load<engine::FontAsset>("fonts/DejaVuSans.ttf")->font;
  // Quarter-size thumbnails, eight across: 1280 × 720 pictures become 320 × 180 and the sheet 2560
  // pixels wide.
  ContactSheet sheet(width / 4, height / 4, 8, *font);
  int written = 0;
  for (const Shot& shot : Shots(LevelCount(data_dir))) {
    GalleryGame game(data_dir, shot.level, width, height);
    if (!game.StepUntilSettled()) {
      engine::Log::Error("gallery: level " + std::to_string(shot.level) + " never settled; no " + shot.file);
      // A skipped shot adds no thumbnail, so later pictures move up a cell and the index still
      // matches the sheet.
      continue;
    }
    if (!shot.stage(game)) engine::Log::Warning("gallery: " + shot.label + " did not come up as the game shows it");
    const std::vector<uint8_t> pixels = game.Draw(context);
    engine::WritePng((fs::path(dir) / shot.file).string(), width, height, pixels);
    // The statistics are read after Draw because they come from the renderer that has just drawn
    // this picture.
    sheet.Add(shot.label, pixels, width, height, "draw calls " + std::to_string(game.render_stats().draw_calls));
    ++written;
  }
  sheet.Write((fs::path(dir) / "contact_sheet.png").string(), (fs::path(dir) / "index.txt").string());
  engine::Log::Info("gallery: " + std::to_string(written) + " pictures and a contact sheet in " + dir);
  return written;
}
