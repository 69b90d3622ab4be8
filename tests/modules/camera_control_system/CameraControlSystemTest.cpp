// The gameplay camera over a catalogue truck on the test course: framing, damping and settings.
#include <gtest/gtest.h>

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "modules/camera_control_system/CameraControlSystemNames.h"
#include "modules/camera_control_system/CameraControlSystem.h"
#include "modules/truck_system/TruckSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"
#include "tests/modules/TruckCourse.h"

using Names = CameraControlSystemNames;

namespace {
// Fixture shared by the four tests. The course is built on one truck, but the truck framed here is
// the second one, loaded through TruckSystem; car() and look_at() read the points of that second
// truck. Building the camera rig is left to each test, so a test can change settings or services
// first.
struct Camera : test::TruckCourse {
  CameraControlSystem* cam = nullptr;
  CommonInfo* truck = nullptr;
  engine::Transform* finish = nullptr;
  // The false switches the course's own driver off, so no driving requests move a truck while
  // camera positions are compared.
  Camera() : TruckCourse("truck_van", false) {
    engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    auto* trucks = engine.world().CreateGameObject("truck_system")->AddComponent<TruckSystem>();
    trucks->OnLoaded();
    truck = trucks->LoadTruck("truck_semi")->GetComponent<CommonInfo>();
    // The level's elements, as the level system hands them out.
    engine::GameObject* elements = engine.world().CreateGameObject("elements");
    finish = engine.world().CreateGameObject("finish_point")->transform();
    elements->AddComponent<CommonInfo>()->points.push_back({"finish_point", finish});
    engine::Handle<engine::GameObject> e(elements);
    // The handler holds a Handle rather than a raw pointer, and any function other than
    // "get_current_elements" gets a null Variant.
    APISystem::instance->RegistAPI("level_system", [e](const std::string& f, const ContentArray&) {
      return f == "get_current_elements" ? Variant(static_cast<engine::Object*>(e.Get())) : Variant();
    });
    auto* modules = engine.world().CreateGameObject("ModuleSystem")->AddComponent<ModuleSystem>();
    modules->LoadModule(Names::camera_control_system);
    cam = engine.world().FindGameObject("camera_control_system")->GetComponent<CameraControlSystem>();
  }
  // Returns the raw Variant, so a test can check for null. Tests that write Call without "c." use
  // the free function from WireCalls.h instead.
  Variant Call(const char* function, const ContentArray& param = nullptr) {
    return APISystem::instance->CallAPI(Names::camera_control_system, function, param);
  }
  engine::Vector3 car() { return truck->GetPoint("car_point")->position(); }
  engine::Transform* look_at() { return truck->GetPoint("look_at"); }
  float screen_y() { return cam->camera_truck_composer->screen_y; }
};
}  // namespace

TEST(CameraControlSystem, LoadsItsSettingsFromTheModuleTemplateAndStartsPaused) {
  Camera c;
  ASSERT_NE(c.cam, nullptr);
  EXPECT_TRUE(c.cam->is_pause);
  EXPECT_FLOAT_EQ(c.cam->max_look_distance, 25);
  EXPECT_FLOAT_EQ(c.cam->min_screen_y, 0.5f);
  EXPECT_FLOAT_EQ(c.cam->max_screen_y, 0.3f);
  EXPECT_FLOAT_EQ(c.cam->damping_z, 2);
  EXPECT_EQ(c.cam->curve_screen_y.keys().size(), 2u);
  EXPECT_TRUE(c.Call("no_such_function").is_null());
  // Paused (as after loading), nothing moves even once built.
  Call(Names::build_camera_control_system);
  // Read after the build call, so the comparison covers only what the paused frame does.
  const engine::Vector3 before = c.look_at()->position();
  c.finish->SetPosition(c.car() + engine::Vector3(0, 0, 10));
  c.engine->StepFrame();
  EXPECT_EQ(c.look_at()->position(), before);
  EXPECT_FALSE(Call(Names::set_pause, false));
  c.engine->StepFrame();
  EXPECT_NE(c.look_at()->position(), before);
}

TEST(CameraControlSystem, FramesTheMidpointNearTheGoalAndAPointOnTheLineFarFromIt) {
  Camera c;
  Call(Names::build_camera_control_system);
  ASSERT_NE(c.cam->camera_truck.Get(), nullptr);
  ASSERT_EQ(c.cam->target_point.Get(), c.finish);
  c.cam->max_look_distance = 11;  // the cases' own framing distance, whatever the module ships
  const engine::Curve& curve = c.cam->curve_screen_y;
  struct Case {
    // The change-over is at twice the framing distance, 2 * 11 = 22. At 21.9 the half distance is
    // 10.95, still near; at 22 it is 11, already far. Both rules give the same point at 22, so the
    // aim does not jump there.
    float distance;
    bool near;
  } cases[] = {{10, true}, {30, false}, {22, false}, {21.9f, true}, {0, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    // The direction has length 1 (0.36 + 0.64), so k.distance is the true distance in metres
    // between truck and goal.
    const engine::Vector3 car = c.car(), dir = engine::Vector3(0.6f, 0, 0.8f);
    c.finish->SetPosition(car + dir * k.distance);
    // Called directly, so the result is there without stepping a frame or lifting the pause.
    c.cam->UpdateCamera();
    const engine::Vector3 goal = c.finish->position();
    if (k.near) {
      const engine::Vector3 mid = (goal + car) * 0.5f;
      EXPECT_NEAR(engine::Vector3::Distance(c.look_at()->position(), mid), 0, 1e-4f);
      const float h = k.distance / 2;
      // The "max" height is the smaller number, so the height falls from 0.5 towards 0.3 as the
      // goal gets farther. At distance 10 the curve is read at 5 / 11, about 0.45.
      EXPECT_NEAR(c.screen_y(), 0.5f + (0.3f - 0.5f) * curve.Evaluate(h / 11), 1e-5f);
    } else {
      // 11 units from the goal towards the truck.
      EXPECT_NEAR(engine::Vector3::Distance(c.look_at()->position(), goal - dir * 11), 0, 1e-3f);
      EXPECT_FLOAT_EQ(c.screen_y(), 0.3f);
    }
  }
  // A curve leaving 0..1 is clamped: the height stays between the two settings.
  c.finish->SetPosition(c.car() + engine::Vector3(0, 0, 10));
  // A constant 2 would give 0.5 - 0.2 * 2 = 0.1 unclamped. Distance 10 keeps to the near case,
  // where the curve is used.
  c.cam->curve_screen_y = engine::Curve::Linear(0, 2, 1, 2);
  c.cam->UpdateCamera();
  EXPECT_FLOAT_EQ(c.screen_y(), 0.3f);
  // A constant -1 would give 0.7 unclamped.
  c.cam->curve_screen_y = engine::Curve::Linear(0, -1, 1, -1);
  c.cam->UpdateCamera();
  EXPECT_FLOAT_EQ(c.screen_y(), 0.5f);
}

TEST(CameraControlSystem, SteeringUsesTheTrucksDampingAndLettingGoTheConfiguredOne) {
  Camera c;
  Call(Names::build_camera_control_system);
  engine::CameraFollow* follow = c.cam->camera_truck_transposer.Get();
  ASSERT_NE(follow, nullptr);
  const engine::Vector4 authored{follow->x_damping, follow->y_damping, follow->z_damping, follow->yaw_damping};
  EXPECT_EQ(c.cam->camera_truck_default_transposer, authored);
  // Letting go comes first: the rig starts with the authored damping, so only after a change can
  // the drag's begin be seen to restore it.
  MsgSystem::instance->SendMsg("truck_control_ui_on_drag_finish", nullptr);
  EXPECT_EQ(engine::Vector4(follow->x_damping, follow->y_damping, follow->z_damping, follow->yaw_damping),
            (engine::Vector4{0, 0, 2, 0}));
  MsgSystem::instance->SendMsg("truck_control_ui_on_drag_begin", nullptr);
  EXPECT_EQ(engine::Vector4(follow->x_damping, follow->y_damping, follow->z_damping, follow->yaw_damping), authored);
}

TEST(CameraControlSystem, WithoutATruckUpdatesDoNothingAndABadSettingStopsTheLoad) {
  Camera c;
  // Removed before the build, so the build has no truck to ask for.
  APISystem::instance->RemoveAPI("truck_system");
  Call(Names::build_camera_control_system);
  // Unpaused, or the frames below would pass without reaching the update.
  Call(Names::set_pause, false);
  c.engine->StepFrames(3);  // no rig: nothing to do, nothing raised
  EXPECT_EQ(c.cam->camera_truck.Get(), nullptr);

  engine::GameObject* g = c.engine.world().CreateGameObject("broken");
  auto* info = g->AddComponent<CommonInfo>();
  // The first setting is a valid number, so the error has to come from the second.
  info->strings = {{"max_look_distance", "11"}, {"min_screen_y", "half"}};
  try {
    g->AddComponent<CameraControlSystem>()->OnLoaded();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The message must carry both the setting's name and its bad text, so whoever edits the
    // template can find the entry.
    EXPECT_NE(std::string(e.what()).find("\"min_screen_y\" is \"half\""), std::string::npos) << e.what();
  }
}
