// What a level's first plan costs the autopilot (the manoeuvre map, the run-ins and the search, as
// at a level's start) against a fixed piece of reference work in the same run: an open list of
// pairs pushed and popped with the sines that give their costs, the search's own kind of work. The
// search is bounded by nodes, so the plan, and the work it is, is the same on every machine.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "app/GalleryGame.h"
#include "autopilot/OccupancyGrid.h"
#include "autopilot/ParkingGoal.h"
#include "autopilot/PathPlanner.h"
#include "autopilot/TruckModel.h"
#include "autopilot/TruckShape.h"
#include "bench/RatioReporter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "modules/truck_game_logic/TruckGameLogic.h"

namespace {
using namespace engine;

std::string DataDir() {
  const char* env = std::getenv("DOCKRUN_DATA_DIR");
  return env && *env ? env : DOCKRUN_DATA_DIR;
}

// A shipped level booted and settled as the autopilot finds it, read as the autopilot reads it.
struct PlannedLevel {
  GalleryGame game;
  std::unique_ptr<TruckModel> model;
  std::unique_ptr<OccupancyGrid> grid;
  std::unique_ptr<ParkingGoal> goal;
  TruckPose start;

  explicit PlannedLevel(int level) : game(DataDir(), level, 0, 0) {
    game.StepUntilSettled();
    game.StepUntilPlayable();
    GameObject* truck = game.Truck();
    if (!truck) return;
    World& world = game.engine().world();
    const PhysicsLayers& layers = game.engine().physics().layers();
    GameObject* logic_object = world.FindGameObject("truck_game_logic");
    const TruckGameLogic* logic = logic_object ? logic_object->GetComponentInChildren<TruckGameLogic>() : nullptr;
    model = std::make_unique<TruckModel>(TruckShape::Measure(truck));
    grid = std::make_unique<OccupancyGrid>(
        OccupancyGrid::FromWorld(world, layers.GetMask({"Obstacle", "AirWall", "AiCar", "Default"})));
    goal = std::make_unique<ParkingGoal>(
        ParkingGoal::FromWorld(world, layers.GetMask({"FinishArea"}), logic ? logic->currentProgress : 0.9f));
    start = model->Read(truck);
  }
};

void PlanLevel(benchmark::State& state, int level) {
  Log::SetStderr(false);
  PlannedLevel l(level);
  if (!l.model) return state.SkipWithError("the level has no truck");
  for (auto _ : state) {
    // A planner of its own each time: the map and the run-ins are made at a planner's first plan.
    const PathPlanner planner(*l.model, *l.grid, *l.goal);
    const PlannedPath path = planner.Plan(l.start, 1);
    if (!path.found) return state.SkipWithError("no way found");
    state.counters["nodes"] = path.expanded;
  }
}

void BM_FirstPlanLevel10(benchmark::State& state) { PlanLevel(state, 10); }
BENCHMARK(BM_FirstPlanLevel10)->Unit(benchmark::kMillisecond);
void BM_FirstPlanLevel41(benchmark::State& state) { PlanLevel(state, 41); }
BENCHMARK(BM_FirstPlanLevel41)->Unit(benchmark::kMillisecond);

// The reference: 200,000 pairs through a binary heap, each cost a sum of sines and square roots.
void BM_PlannerReferenceWork(benchmark::State& state) {
  using Entry = std::pair<float, int>;
  std::vector<Entry> storage;
  storage.reserve(200000);
  for (auto _ : state) {
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open(std::greater<>{}, std::move(storage));
    float sum = 0;
    for (int i = 0; i < 200000; ++i) {
      open.push({std::sin(float(i) * 0.37f) + std::sqrt(float(i % 977)), i});
      if (i % 3 == 2) {
        sum += open.top().first;
        open.pop();
      }
    }
    while (!open.empty()) {
      sum += open.top().first;
      open.pop();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlannerReferenceWork)->Unit(benchmark::kMillisecond);

DeclareRatio plan10_ratio("level 10's first plan / reference work", "BM_FirstPlanLevel10", "BM_PlannerReferenceWork");
DeclareRatio plan41_ratio("level 41's first plan / reference work", "BM_FirstPlanLevel41", "BM_PlannerReferenceWork");
}  // namespace
