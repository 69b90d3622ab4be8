// The cost of one physics step of the semi-trailer truck on the test course with its drive
// controllers (the driving request, wheel visuals and coupling adaptation of every part), against
// the bare physics step of the same course and truck.
#include <memory>

#include "app/GameStart.h"
#include "bench/BenchEngine.h"
#include "bench/RatioReporter.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "modules/truck_system/TestCourse.h"
#include "runtime/WireCalls.h"

namespace {

struct Course {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<GameServices> services;
  TruckControlSystem* system = nullptr;
  Course() {
    engine::EngineOptions options = BenchEngineOptions();
    options.data_dir = DOCKRUN_DATA_DIR;
    engine = std::make_unique<engine::Engine>(options);
    RegisterGameClasses();
    services = std::make_unique<GameServices>(*engine);
    TestCourse::truck_override = "truck_semi";
    engine->world().SetActiveScene(services->scenes.LoadScene("scenes/test_course.json"));
    engine->world().FindGameObject("driver")->SetActive(false);
    system = engine->world().FindGameObject(TruckControlNames::truck_control)->GetComponent<TruckControlSystem>();
    engine->StepFrame();
    Call(TruckControlNames::set_drive, true);
    Call(TruckControlNames::set_control, true);
    Call(TruckControlNames::set_brake, false);
    engine->StepFrames(30);
  }
};

// Both measure the truck standing on released brakes with its bodies kept awake, so the physics
// does the same work whatever the run's length (a driven truck would leave the lot in a long run).
void WakeParts(Course& c) {
  for (const auto& part : c.system->truck_controls) part->rigid_body->WakeUp();
}

// Per step: the request the controls send, the system's loop (visuals, coupling), one physics step.
void BM_TruckStepWithControllers(benchmark::State& state) {
  Course c;
  const ContentArray request = Content({0.0f, 0.3f});
  for (auto _ : state) {
    WakeParts(c);
    APISystem::instance->CallAPI(TruckControlNames::truck_control_system, TruckControlNames::set_motor_steering.name, request);
    c.engine->world().RunFixedUpdate();
    c.services->physics.Step();
  }
}
BENCHMARK(BM_TruckStepWithControllers);

void BM_TruckBarePhysicsStep(benchmark::State& state) {
  Course c;
  Call(TruckControlNames::set_motor_steering, 0.0f, 0.3f);
  c.system->SetEnabled(false);
  for (auto _ : state) {
    WakeParts(c);
    c.services->physics.Step();
  }
}
BENCHMARK(BM_TruckBarePhysicsStep);
}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  reporter.AddRatio("truck-with-trailer step with its drive controllers / the bare physics step",
                    "BM_TruckStepWithControllers", "BM_TruckBarePhysicsStep");
  return RunWithRatios(argc, argv, reporter);
}
