// The cost of a whole game frame of the busiest shipped level (logic, physics, camera, UI, lines; no
// drawing) against the physics step of the same level. The busiest level is the one with the most
// enabled colliders and bodies once built. A frame of 1/60 s carries 0.83 fixed steps on average.
#include <utility>
#include <vector>

#include "app/GalleryGame.h"
#include "bench/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/truck_control/TruckControlNames.h"
#include "runtime/APISystem.h"
#include "runtime/WireCalls.h"
#include "runtime/ConfigSystem.h"

namespace {
using namespace engine;

constexpr int kControlFrames = 120;  // for the truck to leave its parked, kinematic rest

// A shipped level from boot (as --level starts it), playable, with the truck in the player's hands.
struct LevelRun {
  GalleryGame game;
  std::vector<Rigidbody*> bodies;  // enabled and dynamic once in play
  int colliders = 0;

  explicit LevelRun(int level) : game(DOCKRUN_DATA_DIR, level, 0, 0) {
    game.StepUntilSettled();
    game.StepUntilPlayable();
    // As the controls put it: in control, in drive, on the brakes (a long run stays where it is).
    Call(TruckControlNames::set_control, true);
    Call(TruckControlNames::set_drive, true);
    Call(TruckControlNames::set_brake, true);
    game.Step(kControlFrames);
    for (const auto& scene : game.engine().world().scenes())
      for (const GameObject* root : scene->roots())
        root->VisitTree(false, [&](const GameObject& g) {
          for (const auto& c : g.components()) {
            if (!c->enabled()) continue;
            if (dynamic_cast<const Collider*>(c.get())) ++colliders;
            if (auto* b = dynamic_cast<Rigidbody*>(c.get()); b && !b->is_kinematic) bodies.push_back(b);
          }
          return false;
        });
  }
  int load() const { return colliders + int(bodies.size()); }
  // A parked truck falls asleep; awake, every frame does the physics work of a truck in play.
  void Wake() const {
    for (Rigidbody* b : bodies) b->WakeUp();
  }
};

// The shipped level with the most colliders and bodies, found once by building each.
int BusiestLevel() {
  static const int busiest = [] {
    Log::SetStderr(false);
    int count = 0;
    {
      LevelRun first(1);
      for (const LevelConfigList& file : ConfigSystem::instance->BuildConfig<LevelConfigList>("level_config"))
        count += int(file.levels.size());
    }
    int best = 1, best_load = -1;
    for (int n = 1; n <= count; ++n) {
      const int load = LevelRun(n).load();
      if (load > best_load) {
        best = n;
        best_load = load;
      }
    }
    return best;
  }();
  return busiest;
}

void Describe(benchmark::State& state, const LevelRun& run, int level) {
  state.counters["level"] = level;
  state.counters["colliders"] = run.colliders;
  state.counters["bodies"] = double(run.bodies.size());
}

void BM_BusiestLevelFrame(benchmark::State& state) {
  const int level = BusiestLevel();
  LevelRun run(level);
  for (auto _ : state) {
    run.Wake();
    run.game.Step(1);
  }
  Describe(state, run, level);
}
BENCHMARK(BM_BusiestLevelFrame);

void BM_BusiestLevelPhysicsStep(benchmark::State& state) {
  const int level = BusiestLevel();
  LevelRun run(level);
  for (auto _ : state) {
    run.Wake();
    run.game.engine().physics().Step();
  }
  Describe(state, run, level);
}
BENCHMARK(BM_BusiestLevelPhysicsStep);

DeclareRatio level_frame_ratio("busiest level's game frame / its physics step", "BM_BusiestLevelFrame",
                               "BM_BusiestLevelPhysicsStep");
}  // namespace
