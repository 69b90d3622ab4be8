// The game in the browser: the page's script loads the data, this mounts the saves folder, boots
// the game and hands its frames to the browser. The page's address carries the desktop's options
// where the browser has a use for them: ?level=N, ?seed=N, ?autopilot=A-B (--autopilot --levels
// A-B), ?replay=FILE (a replay file fetched from the page's server), ?frame-digests, ?state-at=N, and
// ?bench=LEVEL,FRAMES, which steps a headless game as `dockrun --autopilot --levels LEVEL-LEVEL
// --frames FRAMES` does and reports the time a frame took.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DockrunSDK/DockrunStageSystem.h"
#include "app/CommandLine.h"
#include "app/FrameDigests.h"
#include "app/GameStart.h"
#include "app/PageState.h"
#include "app/ReplayRun.h"
#include "app/TemporaryFolder.h"
#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotReport.h"
#include "engine/core/Log.h"
#include "engine/frame_loop/Engine.h"
#include "engine/frame_loop/WindowApp.h"
#include "engine/platform/WebStorage.h"

namespace {

// The persistent folder, kept in IndexedDB.
constexpr const char* kPersistentFolder = "/persistent";
// Where the page's packed data is mounted.
constexpr const char* kDataFolder = "/data";
// Where a replay named by the address is fetched to.
constexpr const char* kReplayFile = "/tmp/address.replay";

// The address's parameter, or nothing when it has none of that name.
std::optional<std::string> AddressParameter(const std::string& name) {
  const std::string script =
      "(function (p) { return p.has('" + name + "') ? '=' + p.get('" + name + "') : ''; })(new URLSearchParams(location.search))";
  const std::string value = emscripten_run_script_string(script.c_str());
  if (value.empty()) return std::nullopt;
  return value.substr(1);
}

struct Bench {
  int32_t level = 0;
  long long frames = 0;
};

// What the address asks for: the desktop's options it names, the replay to fetch, a bench.
struct AddressOptions {
  CommandLine cl;
  std::string replay_address;
  std::optional<Bench> bench;
};

// Each parameter becomes the desktop's options and is read as the desktop reads them; a value the
// desktop would refuse is named in a warning and left out, and the game plays without it.
AddressOptions ReadAddress() {
  struct Parameter {
    const char* name;
    std::vector<std::string> (*options)(const std::string& value);
  };
  static const Parameter kParameters[] = {
      {"level", [](const std::string& v) { return std::vector<std::string>{"--level", v}; }},
      {"seed", [](const std::string& v) { return std::vector<std::string>{"--seed", v}; }},
      {"autopilot", [](const std::string& v) { return std::vector<std::string>{"--autopilot", "--levels", v}; }},
      {"replay", [](const std::string&) { return std::vector<std::string>{"--replay", kReplayFile}; }},
      {"frame-digests", [](const std::string&) { return std::vector<std::string>{"--frame-digests"}; }},
      {"state-at", [](const std::string& v) { return std::vector<std::string>{"--state-at", v}; }},
  };
  AddressOptions out;
  std::vector<std::string> args, named;
  for (const Parameter& p : kParameters) {
    const std::optional<std::string> value = AddressParameter(p.name);
    if (!value) continue;
    const std::vector<std::string> options = p.options(*value);
    try {
      if (std::string(p.name) == "replay" && value->empty()) throw std::invalid_argument("no replay file named");
      ParseCommandLine(options);
    } catch (const std::exception& e) {
      engine::Log::Warning("ignoring ?" + std::string(p.name) + "=" + *value + ": " + e.what());
      continue;
    }
    if (std::string(p.name) == "replay") out.replay_address = *value;
    args.insert(args.end(), options.begin(), options.end());
    named.push_back("?" + std::string(p.name) + "=" + *value);
  }
  try {
    out.cl = ParseCommandLine(args);
    CheckRunOptions(out.cl, true);
  } catch (const std::exception& e) {
    std::string all;
    for (const std::string& n : named) all += (all.empty() ? "" : " ") + n;
    engine::Log::Warning("ignoring the address's options (" + all + "): " + e.what());
    out = {};
  }
  if (const std::optional<std::string> bench = AddressParameter("bench")) {
    const size_t comma = bench->find(',');
    try {
      if (comma == std::string::npos) throw std::invalid_argument("expected LEVEL,FRAMES, as 18,600");
      const CommandLine b = ParseCommandLine({"--headless", "--level", bench->substr(0, comma), "--frames", bench->substr(comma + 1)});
      out.bench = Bench{b.level, b.frames.value_or(0)};
    } catch (const std::exception& e) {
      engine::Log::Warning("ignoring ?bench=" + *bench + ": " + e.what());
    }
  }
  return out;
}

AddressOptions& Address() {
  static AddressOptions address;
  return address;
}

// The page lifts its loading screen once the game runs, or shows why it could not start (the
// console has the whole log).
void TellPageStarted() {
  EM_ASM({ if (Module.dockrunStarted) Module.dockrunStarted(); });
}
void ShowFailure(const std::string& why) {
  EM_ASM({ if (Module.dockrunFailed) Module.dockrunFailed(UTF8ToString($0)); }, why.c_str());
}

// The stepped game of `dockrun --autopilot --levels N-N --frames M`, timed: the level played by the
// autopilot, nothing drawn, the sound only recorded, and a fresh save that goes with the page.
void RunBench(const Bench& bench, uint64_t seed) {
  TemporaryFolder save("dockrun-bench");
  engine::EngineOptions options;
  options.data_dir = kDataFolder;
  options.save_dir = save.path();
  options.log_file = "-";
  options.seed = seed;
  engine::Engine engine(options);
  RegisterGameClasses();
  GameServices services(engine);
  DockrunStageSystem::start_level_override = bench.level;
  Autopilot pilot(engine, bench.level);
  pilot.ExpectFirstLevel(bench.level);
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  StartScene(engine, services, "");
  const long long half = bench.frames / 2;
  engine.StepFrames(static_cast<int>(half));
  const auto middle = clock::now();
  engine.StepFrames(static_cast<int>(bench.frames - half));
  const auto end = clock::now();
  const auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  char line[240];
  std::snprintf(line, sizeof line, "bench: level %d, %lld frames stepped in %.1f ms (%.3f ms a frame; frames %lld-%lld: %.3f ms a frame)",
                static_cast<int>(bench.level), bench.frames, ms(end - start), ms(end - start) / std::max(1LL, bench.frames),
                half + 1, bench.frames, ms(end - middle) / std::max(1LL, bench.frames - half));
  std::printf("%s\nstate digest %016llx after %d frames\n", line, static_cast<unsigned long long>(engine.StateDigest()),
              static_cast<int>(engine.clock().frame_count()));
  std::fflush(stdout);
  EM_ASM({ if (Module.setStatus) Module.setStatus(UTF8ToString($0)); }, line);
}

std::unique_ptr<engine::Engine> g_engine;

// A player made of code at the page's controls, as `dockrun --autopilot --levels A-B` plays: the
// same lines a level and the summary, on the console. It plays in the page's own save from level
// A, on the stepped clock as fast as the page steps it; once its last level's result is in, the
// game is the player's again, on the page's own time.
void StartAutopilot(engine::Engine& engine, const CommandLine& cl, engine::WindowOptions& window) {
  static std::unique_ptr<Autopilot> pilot;
  static engine::HookToken summary;
  pilot = std::make_unique<Autopilot>(engine, cl.levels_last, [](const AutopilotLevelResult& r) {
    std::printf("%s\n", AutopilotReport::Line(r).c_str());
    std::fflush(stdout);
  });
  pilot->ExpectFirstLevel(cl.levels_first);
  summary = engine.hooks().Add(engine::FramePhase::EndOfFrame, 1000, [] {
    if (!pilot->finished()) return;
    std::printf("%s\n", AutopilotReport::Summary(pilot->results()).c_str());
    std::fflush(stdout);
    summary.Reset();
  });
  window.fast_forward = [] { return !pilot->finished(); };
}

void Boot() {
  try {
    CommandLine cl = Address().cl;
    if (Address().bench) {
      RunBench(*Address().bench, cl.seed);
      return;
    }
    engine::EngineOptions options;
    options.data_dir = kDataFolder;
    options.save_dir = kPersistentFolder;
    options.log_file = "-";  // the console is the log
    options.use_devices = true;
    options.seed = cl.seed;
    // A replay plays in a fresh save folder of its own, never in the player's.
    static std::unique_ptr<ReplayRun> replay;
    replay = std::make_unique<ReplayRun>(cl, options);
    static std::unique_ptr<GameServices> services;
    g_engine = std::make_unique<engine::Engine>(options);
    engine::Engine& engine = *g_engine;
    replay->Attach(engine);
    engine::Log::Info("dockrun " + engine.device().app_version + " on " + engine.device().platform + ", seed " +
                      std::to_string(options.seed));
    RegisterGameClasses();
    services = std::make_unique<GameServices>(engine);
    DockrunStageSystem::start_level_override = cl.start_level();
    StartScene(engine, *services, cl.scene);
    static engine::HookToken frame_digests;
    if (cl.frame_digests || cl.state_at) frame_digests = PrintFrameDigests(engine, cl.frame_digests, cl.state_at);
    engine::WindowOptions window;
    if (replay->playing()) {
      // The replay's frames as fast as the page steps them; at its end, its verdict.
      window.feed = [] {
        const std::optional<double> seconds = replay->FeedFrame(*g_engine);
        if (!seconds) {
          std::printf("state digest %016llx after %d frames\n", static_cast<unsigned long long>(g_engine->StateDigest()),
                      static_cast<int>(g_engine->clock().frame_count()));
          std::fflush(stdout);
          replay->Finish(*g_engine);
        }
        return seconds;
      };
      window.fast_forward = [] { return true; };
    }
    if (cl.autopilot) StartAutopilot(engine, cl, window);
    engine::StartWindowInBrowser(engine, window);
    TellPageStarted();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("dockrun stopped: ") + e.what());
    ShowFailure(e.what());
  }
}

void OnReplayFetched(const char*) { Boot(); }
void OnReplayMissing(const char*) {
  const std::string why = "cannot fetch the replay '" + Address().replay_address + "'";
  engine::Log::Error("dockrun stopped: " + why);
  ShowFailure(why);
}

// The address is read once the saves are there; a replay it names is fetched before the game boots.
void Start() {
  Address() = ReadAddress();
  if (Address().replay_address.empty()) {
    Boot();
    return;
  }
  emscripten_async_wget(Address().replay_address.c_str(), kReplayFile, OnReplayFetched, OnReplayMissing);
}

}  // namespace

// The game as the page's tests and tools see it (app/PageState.h); "{}" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dockrun_state() {
  static std::string state;
  state = g_engine ? PageState(*g_engine) : "{}";
  return state.c_str();
}

int main() {
  // main returns at once; the storage's answer, then the browser's frames, call back into the game.
  engine::WebStorage::MountPersistentFolder(kPersistentFolder, Start);
  return 0;
}
