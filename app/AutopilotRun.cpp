#include "app/AutopilotRun.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/ContactSheet.h"
#include "autopilot/ControlFinger.h"

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotReport.h"
#include "autopilot/PlayerReport.h"
#include "autopilot/PlayerSkill.h"
#include "autopilot/ScreenFramingTally.h"
#include "autopilot/SoakSample.h"
#include "autopilot/SoakSchedule.h"
#include "engine/assets/TextureAsset.h"
#include "engine/frame_loop/Engine.h"
#include "engine/frame_loop/WindowApp.h"
#include "engine/platform/Files.h"
#include "engine/ui/Font.h"
#include "modules/truck_control_ui/TruckControlUI.h"

namespace fs = std::filesystem;

namespace {
// A soak run's measures: at the first levels, then every fiftieth, and at the last (or the first level
// played at or past each of these, since a skipped bonus level has no result).
int NextSample(int after, int last) {
  int next = after < 1 ? 1 : after < 10 ? 10 : after < 20 ? 20 : (after / 50 + 1) * 50;
  return next > last ? last : next;
}

// "  on screen, level 4 attempt 1: 812 of 840 driving frames; off the left 20, truck_control_ui/steering_root 8;
// the bay clear in 96 of 96 parking frames; bay at start covered by home_panel/box_level; truck at start
// clear": why the truck left its frame, for tuning the camera and the panels.
std::string ScreenFramingLine(int level, int attempt, const ScreenFramingCount& c) {
  std::string line = "  on screen, level " + std::to_string(level) + " attempt " + std::to_string(attempt + 1) + ": " +
                     std::to_string(c.framed_frames) + " of " + std::to_string(c.driving_frames) + " driving frames";
  const char* sep = "; ";
  for (const auto& [why, frames] : c.misses) {
    line += sep + why + " " + std::to_string(frames);
    sep = ", ";
  }
  if (c.parking_frames)
    line += "; the bay clear in " + std::to_string(c.parking_frames - c.bay_covered_frames) + " of " +
            std::to_string(c.parking_frames) + " parking frames";
  if (c.start_seen)
    for (const auto& [what, by] : {std::pair{"bay", &c.bay_covered_by}, {"truck", &c.truck_covered_by}}) {
      line += "; " + std::string(what) + " at start ";
      if (by->empty()) line += "clear";
      for (size_t i = 0; i < by->size(); ++i) line += (i ? ", " : "covered by ") + (*by)[i];
    }
  return line;
}
}  // namespace

AutopilotSaveFolder::AutopilotSaveFolder(const CommandLine& cl) {
  if (cl.autopilot && cl.levels_first && cl.save_dir.empty()) folder_.emplace("dockrun-autopilot");
}

int RunAutopilot(engine::Engine& engine, const CommandLine& cl, bool windowed, volatile std::sig_atomic_t* quit) {
  const bool range = cl.levels_first > 0;
  // Pictures are drawn offscreen, which a window's own context leaves no room for.
  const bool pictures = !cl.level_shots.empty() && !(windowed && !range);
  if (pictures) fs::create_directories(cl.level_shots);
  std::string picture;
  long long picture_frame = 0;
  // Each level's first attempt is also pictured a few seconds into its drive; all the pictures end up
  // on a contact sheet, in the order taken.
  constexpr long long kDrivePictureFrames = 240;
  std::vector<std::string> taken;
  std::set<int> driven;
  std::string drive_picture;
  long long drive_picture_frame = 0;
  SoakSchedule schedule(cl.seed);
  int next_sample = 1;
  // As one of a --players run's players: a level's attempts, then its line once it is won or left.
  const bool as_player = cl.player >= 0;
  std::vector<AutopilotLevelResult> attempts;
  // A player's lines say how much of its driving the camera kept the truck framed.
  std::optional<ScreenFramingTally> framing;
  if (as_player) framing.emplace(engine);
  std::vector<PlayerPlay> plays;
  const auto play_ends = [&] {
    if (attempts.empty()) return;
    plays.push_back(PlayerReport::FromResults(cl.player, attempts));
    std::printf("%s\n", PlayerReport::PlayLine(cl.skill, plays.back()).c_str());
    attempts.clear();
  };
  Autopilot pilot(engine, range ? cl.levels_last : 0, [&](const AutopilotLevelResult& r) {
    // A play ends when it is won, when three attempts are lost, or when the game goes on without it.
    if (as_player && !attempts.empty() && attempts.back().level != r.level) play_ends();
    std::printf("%s\n", AutopilotReport::Line(r).c_str());
    if (as_player) {
      attempts.push_back(r);
      attempts.back().on_screen = framing->Take();
      std::printf("%s\n", ScreenFramingLine(r.level, r.attempt, attempts.back().on_screen).c_str());
      if (r.won || !r.came_up || r.attempt + 1 >= PlayerReport::kAttempts) play_ends();
    }
    if (cl.soak && !r.on_purpose && r.level >= next_sample) {
      next_sample = r.level >= cl.levels_last ? cl.levels_last + 1 : NextSample(r.level, cl.levels_last);
      std::printf("soak: %s\n", SoakSample::Take(engine, r.level).Json().c_str());
    }
    std::fflush(stdout);
    // The picture: the level's panel once it has popped in, before Next is pressed.
    if (!pictures) return;
    picture = (fs::path(cl.level_shots) / ("level_" + std::to_string(r.level) + ".png")).string();
    picture_frame = engine.clock().frame_count() + 170;
  }, cl.soak ? &schedule : nullptr);
  if (range) pilot.ExpectFirstLevel(cl.levels_first);
  const PlayerSkill skill = PlayerSkill::Named(cl.skill);
  if (!skill.expert() || as_player) pilot.PlayAs(skill, PlayerSkill::NoiseSeed(cl.seed, as_player ? cl.player : 0));
  if (as_player) pilot.RetryLostLevels(PlayerReport::kAttempts);
  if (cl.log_ways) pilot.LogWays();
  if (windowed && !range) {
    engine::WindowOptions window;
    window.width = cl.width;
    window.height = cl.height;
    window.frames = cl.frames;
    engine::RunWindow(engine, window, quit);
  } else {
    // The range's last picture is still taken after its result is in.
    for (long long frame = 0; !*quit && (!pilot.finished() || !picture.empty()) && (!cl.frames || frame < *cl.frames); ++frame) {
      const TruckControlUI* controls = pictures ? ControlFinger::Controls() : nullptr;
      if (controls && controls->is_start && DockrunSaveSystem::instance &&
          driven.insert(DockrunSaveSystem::instance->level_id).second) {
        drive_picture = (fs::path(cl.level_shots) / ("level_" + std::to_string(DockrunSaveSystem::instance->level_id) +
                                                     "_driving.png")).string();
        drive_picture_frame = engine.clock().frame_count() + kDrivePictureFrames;
      }
      std::string* due = !drive_picture.empty() && engine.clock().frame_count() >= drive_picture_frame ? &drive_picture
                         : !picture.empty() && engine.clock().frame_count() >= picture_frame    ? &picture
                                                                                                : nullptr;
      if (!due) {
        engine.StepFrame();
        continue;
      }
      engine::RenderScreenshot(engine, *due, cl.width, cl.height, 1);
      std::printf("  picture: %s\n", due->c_str());
      taken.push_back(*due);
      due->clear();
    }
    if (!taken.empty()) {
      const auto font = engine.assets().Load<engine::FontAsset>("fonts/DejaVuSans.ttf")->font;
      ContactSheet sheet(cl.width / 4, cl.height / 4, 6, *font);
      for (const std::string& file : taken) {
        const auto image = engine::TextureAsset::Parse(file, engine::Files::ReadAll(file));
        sheet.Add(fs::path(file).stem().string(), image->pixels, image->width, image->height);
      }
      const fs::path dir(cl.level_shots);
      sheet.Write((dir / "contact_sheet.png").string(), (dir / "index.txt").string());
      std::printf("  contact sheet: %s\n", (dir / "contact_sheet.png").string().c_str());
    }
  }
  play_ends();
  // A player's summary counts its plays of the levels, not its attempts.
  if (as_player && !plays.empty())
    std::printf("%s\n", PlayerReport::Summary(cl.skill, 1, PlayerReport::Tally(plays)).c_str());
  else if (!pilot.results().empty())
    std::printf("%s\n", AutopilotReport::Summary(pilot.results()).c_str());
  // A soak run measures what the game keeps alive; a level the autopilot could not win is in its lines.
  // A level that never came up is the game's fault, soak or not.
  if (as_player) {
    // A player's lost attempts are part of its play; a level it left unwon, or that never came up, is lost.
    for (const PlayerPlay& p : plays)
      if (!p.came_up || !p.won()) return 3;
    return range && !pilot.finished() ? 3 : 0;
  }
  for (const AutopilotLevelResult& r : pilot.results())
    if (!r.came_up || (!r.won && !r.on_purpose && !cl.soak)) return 3;
  return range && !pilot.finished() ? 3 : 0;
}
