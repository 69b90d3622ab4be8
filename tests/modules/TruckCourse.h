#pragma once
// The test course with one catalogue truck built on it, as `dockrun --scene scenes/test_course.json
// --truck NAME` starts it: the game's classes, services (physics included) and data.
#include <string>

#include "app/GameStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "modules/truck_system/TestCourse.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "tests/support/TestEngine.h"

namespace test {

struct TruckCourse {
  TestEngine engine;
  GameServices services{*engine};
  engine::Scene* scene = nullptr;

  /// Loads the course with that truck; without the driver nothing sends driving requests.
  explicit TruckCourse(const std::string& truck, bool with_driver = true) {
    RegisterGameClasses();
    TestCourse::truck_override = truck;
    scene = services.scenes.LoadScene("scenes/test_course.json");
    engine.world().SetActiveScene(scene);
    if (!with_driver) engine.world().FindGameObject("driver")->GetComponent<TestCourseDriver>()->SetEnabled(false);
    engine->StepFrame();  // the builder builds before its first frame
  }
  ~TruckCourse() {
    TestCourse::truck_override.clear();
    if (auto* input = engine::Input::Current()) {
      input->SetAxis("Horizontal", 0);
      input->SetAxis("Vertical", 0);
    }
  }

  TruckControlSystem* system() { return engine.world().FindGameObject("truck_control")->GetComponent<TruckControlSystem>(); }
  engine::GameObject* truck() {
    return engine.world().FindGameObject("course")->GetComponent<TestCourse>()->truck();
  }
  CommonInfo* info() { return truck()->GetComponent<CommonInfo>(); }
  engine::GameObject* part(const char* point) { return info()->GetPoint(point)->game_object(); }
  TruckControler* tractor() { return part("truck")->GetComponent<TruckControler>(); }
  TruckControler* trailer() { return part("trailer")->GetComponent<TruckControler>(); }
  Variant Call(const char* function, const ContentArray& param = nullptr) {
    return APISystem::instance->CallAPI("truck_control_system", function, param);
  }
  void Keys(float vertical, float horizontal = 0) {
    engine::Input::Current()->SetAxis("Vertical", vertical);
    engine::Input::Current()->SetAxis("Horizontal", horizontal);
  }
  /// Seconds of frames (1/60 s each).
  void Run(float seconds) { engine->StepFrames(static_cast<int>(seconds * 60 + 0.5f)); }
};

}  // namespace test
