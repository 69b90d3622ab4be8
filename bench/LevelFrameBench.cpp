// The cost of a whole game frame of the busiest shipped level (logic, physics, camera, UI, lines; no
// drawing) against the physics step of the same level: with the truck held on the brakes, and
// driven with the wheel held (the finish measurement on), from the level's start and into the bay.
// The busiest level is the one with the most enabled colliders and bodies once built. A frame of
// 1/60 s carries 0.83 fixed steps on average.
#include <utility>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "app/GalleryGame.h"
#include "bench/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_game_logic/TruckGameLogic.h"
#include "presentation/UISystem.h"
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


constexpr int kDriveFrames = 90;

// Where a drive starts: where the level puts the truck (the measurement then finds no finish area
// under it, as in most of a level's play), or half into the bay, its footprint over the finish
// area's edge so that every ray meets a finish collider's bounds (the costliest frames, at a level's end).
enum class DriveStart { Level, HalfInTheBay };

// The busiest level with the wheel held as a player holds it: from its start the truck drives
// 1.5 s, then is set down there again untimed. The level's share is put out of reach so that a
// drive never wins.
struct DrivenRun {
  LevelRun run;
  TruckControlUI* controls = nullptr;
  GameObject* truck = nullptr;
  Vector3 position;
  Quaternion rotation;
  int frame = -1;

  DrivenRun(int level, DriveStart start) : run(level) {
    GameObject* logic_object = run.game.engine().world().FindGameObject("truck_game_logic");
    TruckGameLogic* logic = logic_object ? logic_object->GetComponentInChildren<TruckGameLogic>() : nullptr;
    controls = dynamic_cast<TruckControlUI*>(UISystem::instance->GetUI(TruckControlUINames::truck_control_ui));
    if (!logic || !controls || logic->truck_points.empty()) return;
    if (start == DriveStart::HalfInTheBay && !run.game.ParkInFinish()) return;
    logic->currentProgress = 2.0f;
    truck = run.game.Truck();
    position = truck->transform()->position();
    rotation = truck->transform()->rotation();
    if (start == DriveStart::HalfInTheBay) {
      const TruckPoints& part = logic->truck_points.front();
      position = position + (part.back_l->position() - part.front_l->position()) * 0.5f;  // back by half a length
    }
    Reset();
  }
  bool ok() const { return truck != nullptr; }
  void Reset() {
    if (frame > 0) controls->OnTouchFinish();  // let go, as a player does before pressing again
    truck->transform()->SetPositionAndRotation(position, rotation);
    for (Rigidbody* b : run.bodies) {
      b->SetVelocity({});
      b->SetAngularVelocity({});
    }
    controls->timer = 0;
    controls->OnTouchBegin();
    run.game.Step(1);
    frame = 0;
  }
  // Sets the truck down again after a drive, untimed.
  void Next(benchmark::State& state) {
    if (++frame < kDriveFrames) return;
    state.PauseTiming();
    Reset();
    state.ResumeTiming();
  }
};

// Frames of drives (frames) or, in the same drives, physics steps alone.
void Drive(benchmark::State& state, DriveStart start, bool frames) {
  const int level = BusiestLevel();
  DrivenRun d(level, start);
  if (!d.ok()) return state.SkipWithError("the busiest level has no truck to drive or no bay");
  for (auto _ : state) {
    if (frames)
      d.run.game.Step(1);
    else
      d.run.game.engine().physics().Step();
    d.Next(state);
  }
  Describe(state, d.run, level);
}

void BM_DrivenBusiestLevelFrame(benchmark::State& state) { Drive(state, DriveStart::Level, true); }
BENCHMARK(BM_DrivenBusiestLevelFrame);
void BM_DrivenBusiestLevelPhysicsStep(benchmark::State& state) { Drive(state, DriveStart::Level, false); }
BENCHMARK(BM_DrivenBusiestLevelPhysicsStep);
void BM_DrivenIntoTheBayFrame(benchmark::State& state) { Drive(state, DriveStart::HalfInTheBay, true); }
BENCHMARK(BM_DrivenIntoTheBayFrame);
void BM_DrivenIntoTheBayPhysicsStep(benchmark::State& state) { Drive(state, DriveStart::HalfInTheBay, false); }
BENCHMARK(BM_DrivenIntoTheBayPhysicsStep);

DeclareRatio driven_frame_ratio("driven busiest level frame (finish measurement on) / its physics step",
                                "BM_DrivenBusiestLevelFrame", "BM_DrivenBusiestLevelPhysicsStep");
DeclareRatio bay_frame_ratio("busiest level frame driven into the bay (every ray under a finish collider) / its physics step",
                             "BM_DrivenIntoTheBayFrame", "BM_DrivenIntoTheBayPhysicsStep");

// The frame in which the next level starts saves the record, reads it back and saves it again
// (DockrunStageSystem::LoadNextLevel), each time with the level moved on.
void BM_BusiestLevelFrameSavingAsALevelStartDoes(benchmark::State& state) {
  const int level = BusiestLevel();
  LevelRun run(level);
  DockrunSaveSystem& save = *DockrunSaveSystem::instance;
  for (auto _ : state) {
    run.Wake();
    save.count_level += 1;
    save.SaveData();
    save.level_id = save.ReadData().level_id % 20 + 1;
    save.SaveData();
    run.game.Step(1);
  }
  Describe(state, run, level);
}
BENCHMARK(BM_BusiestLevelFrameSavingAsALevelStartDoes);
DeclareRatio saving_frame_ratio("busiest level frame saving as a level start does / its plain frame",
                                "BM_BusiestLevelFrameSavingAsALevelStartDoes", "BM_BusiestLevelFrame");

DeclareRatio level_frame_ratio("busiest level's game frame / its physics step", "BM_BusiestLevelFrame",
                               "BM_BusiestLevelPhysicsStep");
}  // namespace
