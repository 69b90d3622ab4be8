// What a shipped level costs: on the busiest level (by draw calls), submitting one frame to the GPU
// against that frame's logic; and loading every model the game ships against booting to a level.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GalleryGame.h"
#include "bench/BenchEngine.h"
#include "bench/BenchOffscreen.h"
#include "bench/RatioReporter.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/graphics/ModelAsset.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"

namespace {
using namespace engine;

constexpr int kBusiestLevel = 3;  // the rating request over the port (see tests/app/LevelRenderTest)

std::string DataDir() {
  // A variable that is unset or empty falls back to the folder compiled into the program.
  const char* env = std::getenv("DOCKRUN_DATA_DIR");
  return env && *env ? env : DOCKRUN_DATA_DIR;
}

void BM_LevelFrameLogic(benchmark::State& state) {
  Log::SetStderr(false);
  GalleryGame game(DataDir(), kBusiestLevel, 0, 0);
  // Both waits come before the timed loop, so reaching a playable level is not counted as frame
  // cost.
  game.StepUntilSettled();
  game.StepUntilPlayable();
  for (auto _ : state) game.Step(1);
}
BENCHMARK(BM_LevelFrameLogic);

void BM_LevelFrameRender(benchmark::State& state) {
  Log::SetStderr(false);
  // Made before the game and therefore destroyed after it, since locals go in reverse order; the
  // game never outlives the context it submits to.
  const std::unique_ptr<OffscreenContext> context = OffscreenOrSkip(state, 540, 960);
  if (!context) return;
  Screen::SetSize(540, 960);
  GalleryGame game(DataDir(), kBusiestLevel, 540, 960);
  game.StepUntilSettled();
  game.StepUntilPlayable();
  // One untimed submission first, so that work needed only the first time stays out of the
  // measurement.
  game.Submit(*context);
  for (auto _ : state) game.Submit(*context);
  state.counters["draw_calls"] = game.render_stats().draw_calls;
  state.counters["batches"] = game.render_stats().batches;
}
BENCHMARK(BM_LevelFrameRender);

void BM_BootToLevel(benchmark::State& state) {
  Log::SetStderr(false);
  // The whole life of a game is timed here, construction and destruction included, because each
  // pass starts from nothing. It ends once the game has settled and does not wait for it to be
  // playable.
  for (auto _ : state) {
    GalleryGame game(DataDir(), 1, 0, 0);
    game.StepUntilSettled();
  }
}
BENCHMARK(BM_BootToLevel)->Unit(benchmark::kMillisecond);

void BM_LoadEveryModel(benchmark::State& state) {
  Log::SetStderr(false);
  const std::string root = DataDir();
  // The folder is walked once, before the timing. Keys are relative to the root because the store
  // below is opened on that same root.
  std::vector<std::string> keys;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".glb")
      keys.push_back(std::filesystem::relative(e.path(), root).generic_string());
  // With no keys the loop would time nothing but creating empty stores.
  if (keys.empty()) {
    state.SkipWithError("no models under the data folder");
    return;
  }
  size_t triangles = 0;
  for (auto _ : state) {
    AssetStore store(root);  // a fresh store: every file read and parsed again
    // Reset on each pass, so the counter ends as the total of one full load. Three indices make a
    // triangle: a part with 36 indices adds 12.
    triangles = 0;
    for (const std::string& key : keys)
      for (const ModelPart& part : store.Load<ModelAsset>(key)->parts) triangles += part.mesh->indices.size() / 3;
  }
  state.counters["models"] = static_cast<double>(keys.size());
  state.counters["triangles"] = static_cast<double>(triangles);
}
// The reporter divides times given in each benchmark's own unit, so this one and BM_BootToLevel
// must both use milliseconds for their ratio to hold.
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered functions exactly; a ratio is left out if either one has
  // not run.
  RatioReporter reporter;
  reporter.AddRatio("render submit / frame logic (busiest level)", "BM_LevelFrameRender", "BM_LevelFrameLogic");
  reporter.AddRatio("load every model / boot to a level", "BM_LoadEveryModel", "BM_BootToLevel");
  return RunWithRatios(argc, argv, reporter);
}
