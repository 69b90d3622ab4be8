#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/AutopilotRun.h"
#include "app/ChildProcess.h"
#include "app/CommandLine.h"
#include "app/DebugPanelTaps.h"
#include "app/FrameDigests.h"
#include "app/Gallery.h"
#include "app/GameStart.h"
#include "app/LevelGeneration.h"
#include "app/PlayerRuns.h"
#include "app/ReplayRun.h"
#include "app/WorkshopRuns.h"
#include "autopilot/PlayerSkill.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/audio/AudioOutput.h"
#include "engine/frame_loop/Engine.h"
#include "engine/frame_loop/WindowApp.h"
#include "engine/core/Log.h"
#include "engine/ui/Screen.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_report_logic/TruckReportLogic.h"
#include "modules/truck_system/TestCourse.h"
#include "workshop/LevelWorkshop.h"

#ifndef DOCKRUN_DEFAULT_DATA_DIR
#define DOCKRUN_DEFAULT_DATA_DIR "data"
#endif

namespace {
// A signal handler may do very little, so it just sets this flag. The headless loop tests it
// between frames, and the autopilot and window loops get its address; the run can then end through
// Finish.
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }
}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  try {
    cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    PlayerSkill::Named(cl.skill);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 2;
  }
  if (cl.help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return 0;
  }
  if (!cl.gallery.empty()) {
    try {
      RunGallery(cl.data_dir.empty() ? DOCKRUN_DEFAULT_DATA_DIR : cl.data_dir, cl.gallery, cl.width, cl.height);
      return 0;
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("gallery stopped: ") + e.what());
      return 1;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Players play in dockruns of their own; this one only starts them and counts.
  if (cl.players) return RunPlayers(cl, SelfProgram(argv[0]), &g_quit);
  if (cl.generate_levels) return RunGenerateLevels(cl, SelfProgram(argv[0]));
  if (!cl.append_levels.empty()) return RunAppendLevels(cl);

  engine::EngineOptions options;
  options.seed = cl.seed;
  options.data_dir = cl.data_dir.empty() ? DOCKRUN_DEFAULT_DATA_DIR : cl.data_dir;
  options.save_dir = cl.save_dir;
  options.log_file = cl.log_file;
  // An autopilot run over a range of levels starts from a fresh save of its own.
  std::unique_ptr<AutopilotSaveFolder> autopilot_save;
  try {
    autopilot_save = std::make_unique<AutopilotSaveFolder>(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 1;
  }
  if (!autopilot_save->path().empty()) options.save_dir = autopilot_save->path();
  // A window run plays sound and rumbles game controllers; a headless one records them unless asked.
  const bool windowed = cl.screenshot.empty() && !cl.headless && engine::WindowAvailable();
  options.use_devices = windowed || cl.audio;
  options.audio_mix_file = cl.audio_out;
  try {
    CheckRunOptions(cl, windowed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 2;
  }
  // An autopilot range runs headless wherever it runs.
  const bool window_run = windowed && !(cl.autopilot && cl.levels_first);
  try {
    ReplayRun replay(cl, options);  // before the engine: a replay sets the seed and the save folder
    engine::Engine engine(options);
    replay.Attach(engine);
    engine::Log::Info("dockrun " + engine.device().app_version + " on " + engine.device().platform + ", seed " +
                      std::to_string(cl.seed));
    RegisterGameClasses();
    GameServices services(engine);
    TestCourse::truck_override = cl.truck;
    if (cl.controls) TestCourse::controls_override = TruckControlUINames::truck_control_ui;
    DockrunStageSystem::start_level_override = cl.start_level();
    TruckReportLogic::record_folder = cl.record_routes;
    // A headless game plays on the screen --size asks for, as a window run on its window; a replay
    // brings the screen it was played on.
    if (cl.size_given && !window_run && !replay.playing()) engine::Screen::SetSize(cl.width, cl.height);
    if (cl.edit) {
      // The workshop runs its test drives and players as dockruns of their own.
      auto jobs = std::make_unique<WorkshopRuns>(SelfProgram(argv[0]), options.data_dir,
                                                 std::vector<std::string>{"--size", std::to_string(cl.width) + "x" + std::to_string(cl.height)});
      engine.world().CreateGameObject("workshop")->AddComponent<LevelWorkshop>()->Open(options.data_dir, cl.edit, std::move(jobs));
    } else {
      StartScene(engine, services, cl.scene);
    }
    engine::HookToken debug_taps;
    if (cl.debug_taps) debug_taps = TapDebugAreaWhenLoaded(engine);
    engine::HookToken frame_digests;
    if (cl.frame_digests || cl.state_at) frame_digests = PrintFrameDigests(engine, cl.frame_digests, cl.state_at);
    int status = 0;
    if (!cl.screenshot.empty()) {
      engine::RenderScreenshot(engine, cl.screenshot, cl.width, cl.height, cl.frames.value_or(1));
    } else if (cl.autopilot) {
      status = RunAutopilot(engine, cl, window_run, &g_quit);
    } else if (windowed) {
      engine::WindowOptions window;
      window.width = cl.width;
      window.height = cl.height;
      window.frames = cl.frames;
      // Replays: the replay's frames in place of the player's, at the screen size it was played at.
      if (replay.playing()) {
        if (const auto screen = replay.screen(); screen && !cl.size_given) std::tie(window.width, window.height) = *screen;
        window.feed = [&] { return replay.FeedFrame(engine); };
      }
      engine::RunWindow(engine, window, &g_quit);
    } else {
      if (!cl.headless) engine::Log::Info("no display to open a window on: running headless");
      // A run with a frame count goes as fast as it can; an open-ended one keeps real time.
      auto next = std::chrono::steady_clock::now();
      const auto frame_time = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(options.frame_time));
      for (long long frame = 0; !g_quit && (!cl.frames || frame < *cl.frames); ++frame) {
        if (replay.playing()) {
          const auto seconds = replay.FeedFrame(engine);
          if (!seconds) break;
          engine.RunFrame(*seconds);
          continue;
        }
        engine.StepFrame();
        if (!cl.frames) std::this_thread::sleep_until(next += frame_time);
      }
    }
    // Every run that played prints its digest when asked, and ends its recording or checks its replay.
    if (cl.print_digest) std::printf("state digest %016llx after %d frames\n",
                                     static_cast<unsigned long long>(engine.StateDigest()),
                                     static_cast<int>(engine.clock().frame_count()));
    const int finished = replay.Finish(engine);
    // The mix file is complete before the run ends; a write that failed fails the run.
    if (engine::AudioMixdown* mix = engine.audio().mixdown()) mix->Finish();
    return status ? status : finished;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("dockrun stopped: ") + e.what());
    return 1;
  }
  return 0;
}
