// The CPU cost of building and submitting one frame of the render test scene with 300 extra parts,
// against the cost of the same frame's logic; and the draw calls it takes.
#include <memory>

#include "app/RenderTestScene.h"
#include "bench/BenchEngine.h"
#include "bench/BenchOffscreen.h"
#include "bench/RatioReporter.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"

namespace {
using namespace engine;

EngineOptions RenderBenchOptions() {
  EngineOptions options = BenchEngineOptions();
  options.data_dir = DOCKRUN_DATA_DIR;  // the scene is data, read through the engine's store
  return options;
}

struct Scene {
  Engine engine;
  Scene() : engine(RenderBenchOptions()) {
    BuildRenderTestScene(engine.world(), DOCKRUN_DATA_DIR, 300);
    engine.StepFrames(2);
  }
};

void BM_FrameLogic(benchmark::State& state) {
  Log::SetStderr(false);
  Scene s;
  for (auto _ : state) s.engine.StepFrame();
}
BENCHMARK(BM_FrameLogic);

void BM_FrameRender(benchmark::State& state) {
  Log::SetStderr(false);
  const std::unique_ptr<OffscreenContext> context = OffscreenOrSkip(state, 540, 960);
  if (!context) return;
  Scene s;
  Renderer renderer(s.engine.assets());
  renderer.Render(540, 960);
  for (auto _ : state) {
    // Submission only: the GPU (llvmpipe here) works through it asynchronously.
    renderer.Render(540, 960);
  }
  state.counters["draw_calls"] = renderer.stats().draw_calls;
  state.counters["batches"] = renderer.stats().batches;
}
BENCHMARK(BM_FrameRender);
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  reporter.AddRatio("render submit / frame logic (300 parts)", "BM_FrameRender", "BM_FrameLogic");
  return RunWithRatios(argc, argv, reporter);
}
