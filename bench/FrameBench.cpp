// The cost of the engine's frame loop around 1,000 components against the same calls in a plain loop.
#include <memory>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/RatioReporter.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"

namespace {
using namespace engine;

constexpr int kComponents = 1000;

/// Work a typical small behaviour does each step: read the clock, move its object a little.
struct Mover : Component {
  float speed = 1.0f;
  void Tick() {
    Vector3 p = transform()->local_position();
    p.x += speed * Time::delta_time();
    transform()->SetLocalPosition(p);
  }
  void Update() override { Tick(); }
};

void BM_EngineFrame(benchmark::State& state) {
  Engine engine(BenchEngineOptions());
  for (int i = 0; i < kComponents; ++i) engine.world().CreateGameObject("m")->AddComponent<Mover>();
  engine.StepFrame();
  for (auto _ : state) engine.StepFrame();
}
BENCHMARK(BM_EngineFrame);

void BM_PlainLoop(benchmark::State& state) {
  Engine engine(BenchEngineOptions());
  std::vector<Mover*> movers;
  for (int i = 0; i < kComponents; ++i) movers.push_back(engine.world().CreateGameObject("m")->AddComponent<Mover>());
  for (auto _ : state) {
    for (Mover* m : movers) m->Tick();
  }
}
BENCHMARK(BM_PlainLoop);
DeclareRatio frame_ratio("engine frame / plain loop (1000 components)", "BM_EngineFrame", "BM_PlainLoop");
}  // namespace
