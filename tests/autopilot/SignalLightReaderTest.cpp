// The autopilot's reading of a signal light: from the lamps it sees lit and the car where it drives,
// a truck short of the road waits on red and while the car comes, goes on a fresh green, waits out a
// green too short to cross in, and never stops on the road itself.
#include <gtest/gtest.h>

#include "autopilot/OccupancyGrid.h"
#include "autopilot/SignalLightReader.h"
#include "autopilot/TruckModel.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"

namespace {

// A road along X at z = 0 crossed by a van driving up +Z along x = 0; the car drives from x = -20 to
// x = 20 at 10 m/s, the phases last 11 s.
struct Road {
  test::TestEngine engine;
  DockrunSignalLight* light;
  engine::GameObject* car;
  TruckModel van{[] {
    TruckShape s;
    s.front_axle = 2.1f;
    s.rear_axle = -1.7f;
    s.tractor = {3.2f, -3.2f, 1.1f};
    return s;
  }()};
  PlannedPath path;

  Road() {
    engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    auto point = [&](const char* name, engine::Vector3 at) {
      engine::Transform* t = engine.world().CreateGameObject(name)->transform();
      t->SetPositionAndRotation(at, engine::Quaternion::Euler(0, 90, 0));
      return t;
    };
    car = engine.world().CreateGameObject("car");
    car->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
    car->AddComponent<engine::Rigidbody>()->use_gravity = false;
    car->SetActive(false);
    light = engine.world().CreateGameObject("signal_light")->AddComponent<DockrunSignalLight>();
    light->red_light = engine.world().CreateGameObject("red")->transform();
    light->green_light = engine.world().CreateGameObject("green")->transform();
    light->ai_car = car->transform();
    light->start_pos = point("start", {-20, 0.1f, 0});
    light->end_pos = point("end", {20, 0.1f, 0});
    light->timer = 12;
    light->move_speed = 600;
    for (int i = 0; i <= 400; ++i) path.points.push_back({TruckPose{0, -20 + i * 0.1f, 0, 0}, 1, 0});
    path.found = true;
  }
  // The player's first touch: the light and the level clock start.
  void FirstClick(SignalLightReader& reader) {
    MsgSystem::instance->SendMsg("OnFirstClick", nullptr);
    reader.ClockStarted(engine::Time::time());
  }
  void Step(SignalLightReader& reader, int frames) {
    for (int i = 0; i < frames; ++i) {
      engine->StepFrame();
      reader.Look(engine::Time::time());
    }
  }
  // The van's rear axle this far short of where its nose reaches the lane's edge, at speed, its
  // finger lead seconds late.
  bool Waits(SignalLightReader& reader, float short_of_lane, float speed = 0, float lead = 0) {
    const float nose = 3.2f + 1.7f;
    return reader.MustWait(van, path, TruckPose{0, -SignalLightReader::kLaneHalfWidth - nose - short_of_lane, 0, 0}, speed, lead);
  }
};

TEST(SignalLightReader, WaitsOnRedAndWhileTheCarComesAndGoesOnAFreshGreen) {
  Road r;
  SignalLightReader reader(*r.light);
  r.Step(reader, 2);
  EXPECT_EQ(reader.See().lamp, SignalLightReader::Lamp::kRed);
  ASSERT_TRUE(reader.See().car_seen) << "the car waits at the road's end";
  EXPECT_FALSE(r.Waits(reader, 12)) << "far from the road it drives on";
  EXPECT_TRUE(r.Waits(reader, 1.5f)) << "red, at the line";
  r.FirstClick(reader);
  r.Step(reader, 60);
  EXPECT_NEAR(reader.See().car_x, -10, 0.5f);
  EXPECT_TRUE(r.Waits(reader, 1.5f)) << "red, and the car on its way";
  int frames = 0;
  while (reader.See().lamp != SignalLightReader::Lamp::kGreen && frames++ < 900) r.Step(reader, 1);
  ASSERT_EQ(reader.See().lamp, SignalLightReader::Lamp::kGreen);
  EXPECT_NEAR(reader.GreenLeft(engine::Time::time()), 11, 0.1f) << "a phase as long as the red it watched";
  EXPECT_FALSE(reader.See().car_seen) << "the car has gone";
  EXPECT_FALSE(r.Waits(reader, 1.5f)) << "a fresh green: over the road";
  EXPECT_FALSE(r.Waits(reader, 1.0f)) << "and it keeps going";
}

TEST(SignalLightReader, AGreenTooShortToCrossInIsWaitedOutAndATruckOnTheRoadGoesOn) {
  Road r;
  SignalLightReader reader(*r.light);
  r.Step(reader, 2);
  r.FirstClick(reader);
  while (!(reader.See().lamp == SignalLightReader::Lamp::kGreen && reader.GreenLeft(engine::Time::time()) < 3) &&
         engine::Time::time() < 30)
    r.Step(reader, 1);
  ASSERT_LT(reader.GreenLeft(engine::Time::time()), 3);
  EXPECT_TRUE(r.Waits(reader, 1.5f)) << "some 13 m to cross at 2 m/s in under 3 s of green and the car's 2 s";
  EXPECT_FALSE(reader.MustWait(r.van, r.path, TruckPose{0, -2, 0, 0}, 1, 0)) << "on the road: on, whatever the light";
  EXPECT_FALSE(reader.MustWait(r.van, r.path, TruckPose{0, 12, 0, 0}, 1, 0)) << "over the road";
}

TEST(SignalLightReader, ALateFootStillStopsShortOfTheCarsWayAndAHitCarStandsInThePlansWay) {
  Road r;
  SignalLightReader reader(*r.light);
  r.Step(reader, 2);
  r.FirstClick(reader);
  r.Step(reader, 30);
  // A novice's second of delay at 3.3 m/s: 6.3 m to stop, 6.1 m to the lane's edge, which keeps
  // 1.6 m beside the car's side: it can still stop clear of the car, so it waits.
  EXPECT_TRUE(r.Waits(reader, 6.1f, 3.33f, 1.05f));
  OccupancyGrid grid(-30, -30, 30, 30);
  EXPECT_FALSE(reader.MarkHitCar(grid, r.light->red_light->game_object())) << "only the car";
  const engine::Vector3 car = r.car->transform()->position();
  EXPECT_FALSE(grid.Marked(car.x, car.z));
  EXPECT_TRUE(reader.MarkHitCar(grid, r.car));
  EXPECT_TRUE(grid.Marked(car.x, car.z));
  EXPECT_TRUE(grid.Marked(car.x + 2, car.z)) << "along its length";
  EXPECT_FALSE(grid.Marked(car.x, car.z + 1.2f)) << "across, 0.9 m each side";
  EXPECT_NEAR(grid.Distance(car.x, car.z + 2), 1.1f, 0.15f) << "the distances made again";
}

}  // namespace
