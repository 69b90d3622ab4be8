// A level's signal light and its crossing car, played through the wheel as a player plays them: the
// player who drives on while the light is red meets the car, is hurt and stops it; the player who
// waits for green goes over the crossing untouched.
#include <gtest/gtest.h>

#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunSignalLight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/play/PlayHarness.h"

namespace {

constexpr int kLevel = 21;  // the first crossing: straight up a lane over the road, the light red at the start

struct Crossing {
  test::PlayHarness play{kLevel, {"hp_update", "game_defeat"}};
  DockrunSignalLight* light = nullptr;
  engine::GameObject* car = nullptr;
  float road_z = 0;

  bool Ready() {
    if (!play.WaitForLevel()) return false;
    engine::Transform* point = play.game().ElementsPoint("signal_light");
    light = point ? point->game_object()->GetComponent<DockrunSignalLight>() : nullptr;
    if (!light || !light->ai_car) return false;
    car = light->ai_car->game_object();
    road_z = point->position().z;
    return true;
  }
  bool GreenShown() const { return light->green_light->game_object()->active_in_hierarchy(); }
  bool RedShown() const { return light->red_light->game_object()->active_in_hierarchy(); }
};

TEST(CrossingPlay, DrivingOnWhileTheLightIsRedMeetsTheCarWhichStopsWhereItWasHit) {
  Crossing c;
  ASSERT_TRUE(c.Ready());
  ASSERT_TRUE(c.RedShown());
  ASSERT_TRUE(c.car->active_self()) << "the first red has sent the car to the road's end";
  const int health = c.play.Health(), updates = c.play.CountSent("hp_update");
  // Straight on up the lane, the wheel held, until something gives.
  c.play.HoldWheel(0, 0.1);
  EXPECT_TRUE(c.play.WaitFor([&] {
    c.play.HoldWheel(0, 0);
    return c.play.Health() < health;
  }, 10)) << "the truck reached the road while the car came along it";
  c.play.Release();
  EXPECT_TRUE(c.RedShown()) << "it was still red";
  EXPECT_EQ(c.play.Health(), health - 1) << "the car's damage, once";
  EXPECT_EQ(c.play.CountSent("hp_update"), updates + 1);
  EXPECT_TRUE(c.light->is_stop);
  EXPECT_EQ(CollisionSystem::instance->last_collider.Get(), c.car) << "the car is what was hit";
  // The car stays where the truck met it: on the road, in the lane, for the rest of the level.
  const engine::Vector3 hit_at = c.car->transform()->position();
  EXPECT_NEAR(hit_at.z, c.road_z, 1.0f);
  EXPECT_LT(std::fabs(hit_at.x), 6.0f) << "met in the truck's lane, not at the road's end";
  c.play.Wait(4);
  const engine::Vector3 later = c.car->transform()->position();
  EXPECT_LT((later - hit_at).Magnitude(), 0.2f) << "the car does not drive on, nor drift away";
  EXPECT_TRUE(c.car->active_self());
  EXPECT_EQ(c.play.CountSent("game_defeat"), 0);
}

TEST(CrossingPlay, WaitingForGreenLetsTheCarGoByAndTheTruckCrossesUntouched) {
  Crossing c;
  ASSERT_TRUE(c.Ready());
  const int health = c.play.Health(), updates = c.play.CountSent("hp_update");
  const engine::Vector3 start = c.play.TruckPosition();
  // The first touch starts the light; the player then waits at the start for green, watching the car go by.
  c.play.Drive(0, 0.1);
  float car_min_x = 1e9f, car_max_x = -1e9f;
  ASSERT_TRUE(c.play.WaitFor([&] {
    if (c.car->active_self()) {
      car_min_x = std::min(car_min_x, c.car->transform()->position().x);
      car_max_x = std::max(car_max_x, c.car->transform()->position().x);
    }
    return c.GreenShown();
  }, 20));
  EXPECT_FALSE(c.RedShown());
  EXPECT_LT(car_min_x, -20) << "the car came from one end of the road";
  EXPECT_GT(car_max_x, 20) << "and went to the other, across the course";
  EXPECT_FALSE(c.car->active_self()) << "and is gone before green";
  // Straight on over the road.
  ASSERT_TRUE(c.play.WaitFor([&] {
    c.play.HoldWheel(0, 0);
    return c.play.TruckPosition().z > c.road_z + 10;
  }, 12));
  c.play.Release();
  EXPECT_GT(c.play.TruckPosition().z - start.z, 20);
  EXPECT_EQ(c.play.Health(), health) << "nothing touched on the way";
  EXPECT_EQ(c.play.CountSent("hp_update"), updates);
  EXPECT_FALSE(c.light->is_stop);
}

}  // namespace
