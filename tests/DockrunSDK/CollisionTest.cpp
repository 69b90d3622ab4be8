// Collisions and durability with a real truck on the test course: the free-touch speed, the
// protection window, a real crash, coins, the AI car's push, and what a revive clears away.
#include <gtest/gtest.h>

#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "DockrunSDK/ItemComponent.h"
#include "DockrunSDK/ObstacleComponent.h"
#include "DockrunSDK/TruckCollisibleComponent.h"
#include "engine/core/Log.h"
#include "modules/truck_control/TruckControler.h"
#include "tests/modules/LevelPlay.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr int kObstacle = 5, kAiCar = 6, kAirWall = 7, kCoin = 9;

struct Touches : test::LevelPlay {
  explicit Touches(const std::string& truck = "truck_van") : LevelPlay(truck) {
    tractor()->is_control = true;  // keeps the body dynamic
    engine->StepFrame();
  }
  TruckCollisibleComponent* classifier() { return part("truck")->GetComponent<TruckCollisibleComponent>(); }
  /// A touch of that entity reported to the tractor, at an impact speed (metres per second).
  void Touch(engine::GameObject* entity, float speed) {
    engine::Collision c;
    c.collider = entity->GetComponent<engine::Collider>();
    c.game_object = entity;
    c.relative_velocity = {0, 0, -speed};
    c.contacts.push_back({entity->transform()->position() + engine::Vector3{0, 0.5f, -0.6f}, {0, 0, -1}});
    classifier()->OnCollisionEnter(c);
  }
  engine::GameObject* Obstacle(const char* name, const engine::Vector3& at, int32_t damage) {
    engine::GameObject* g = Box(name, at, {1.2f, 1.2f, 1.2f}, kObstacle);
    g->AddComponent<ObstacleComponent>()->damage_num = damage;
    return g;
  }
  size_t Hurts() const { return Calls("get_hurt").size(); }
};

TEST(CollisionSystem, SlowTouchesAreFreeAndEveryDamagingHitOpensAFullOneSecondWindow) {
  Touches t;
  engine::GameObject* crate = t.Obstacle("crate", {0, 0.6f, 20}, 2);
  struct Step {
    float wait;   // seconds of frames before the touch
    float speed;  // impact speed, metres per second
    size_t hurts, crashes;  // totals after the touch
  };
  const Step steps[] = {
      {0, 0.19f, 0, 0},  // free
      {0, 0.2f, 1, 1},   // exactly the threshold counts
      {0.5f, 3, 1, 2},   // inside the window: counted and shown, no damage
      {0.6f, 0.5f, 2, 3},  // the window has closed
      {0.5f, 3, 2, 4},     // half a second into the second window: again no damage
      {0.6f, 3, 3, 5},     // the second window has closed too
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.speed);
    t.Run(s.wait);
    t.Touch(crate, s.speed);
    EXPECT_EQ(t.Hurts(), s.hurts);
    EXPECT_EQ(t.save->crash_times, static_cast<int32_t>(s.crashes));
    EXPECT_EQ(t.save->crash_num, static_cast<int32_t>(s.crashes));
    EXPECT_EQ(t.Sent_("OpenCrashShake").size(), s.crashes);
    EXPECT_EQ(t.Sent_("game_ui_trigger_red_vfx").size(), s.crashes);
  }
  EXPECT_EQ(At(t.Calls("get_hurt").at(0).param, 0).AsInt(), 2);
  EXPECT_EQ(t.save->crash_type, "obstacle_crate");
  EXPECT_EQ(t.collisions->last_collider.Get(), crate);
}

TEST(CollisionSystem, DrivingIntoAnObstacleCostsDurabilityOnceAndShowsTheHitWhereItHappened) {
  Touches t;
  test::LogCapture log;
  engine::Transform* truck = t.part("truck")->transform();
  engine::GameObject* crate = t.Obstacle("crate", truck->position() + truck->forward() * 4.6f + engine::Vector3{0, 0.6f, 0}, 1);
  t.Call("set_brake", Content({false}));
  t.Body("truck")->SetVelocity(truck->forward() * 3.0f);
  t.Run(1.0f);
  ASSERT_EQ(t.Hurts(), 1u);
  EXPECT_EQ(t.save->crash_type, "obstacle_crate");
  EXPECT_TRUE(log.Contains("碰到障碍物"));
  EXPECT_TRUE(log.Contains("！触发进入障碍物！ 速度 + "));
  const auto sounds = t.Sent_("PlayEffect");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(At(sounds[0].content, 0).AsString(), "CrashSound");
  const engine::Vector3 point = At(sounds[0].content, 1).AsVector3();
  EXPECT_LT((point - crate->transform()->position()).Magnitude(), 1.5f) << "the sound is at the contact";
  engine::GameObject* vfx = t.info()->GetPoint("hit_vfx")->game_object();
  EXPECT_TRUE(vfx->active_self());
  // Each of the truck's shapes that met the crate is a shown hit; the effect stands at the last one.
  EXPECT_EQ(t.save->crash_num, static_cast<int32_t>(sounds.size()));
  EXPECT_LT((vfx->transform()->position() - At(sounds.back().content, 1).AsVector3()).Magnitude(), 1e-3f);
}

TEST(TruckCollisibleComponent, ACoinEnteredByTwoCollidersInOneStepPaysOnce) {
  Touches t;
  const int32_t gold = t.save->gold;
  // Over the whole van, so its cab, box and chassis all enter it in the same step.
  engine::GameObject* coin = t.Box("coin", t.part("truck")->transform()->position() + engine::Vector3{0, 1.5f, 0},
                                   {4, 4, 9}, kCoin, engine::Quaternion::Identity(), true);
  coin->AddComponent<ItemComponent>()->gold = 25;
  t.Run(0.1f);
  EXPECT_EQ(t.save->gold, gold + 25);
  EXPECT_FALSE(coin->active_self());
  EXPECT_EQ(t.save->crash_type, "item_coin");
  EXPECT_EQ(t.save->crash_times, 1);
  EXPECT_EQ(t.Sent_("OpenCashShake").size(), 1u);
  ASSERT_EQ(t.Sent_("PlayEffect").size(), 1u);
  EXPECT_EQ(At(t.Sent_("PlayEffect")[0].content, 0).AsString(), "CashSound");
  // Reported once more by another collider of the truck: still paid once.
  t.classifier()->OnTriggerEnter(coin->GetComponent<engine::Collider>());
  EXPECT_EQ(t.save->gold, gold + 25);
  EXPECT_EQ(t.save->crash_times, 1);
}

TEST(TruckCollisibleComponent, AnAiCarHitsAStoppedTruckButNotAFrozenOneAndNothingCountsOnceThePlayIsOver) {
  Touches t;
  engine::GameObject* car = t.Box("car", {0, 0.7f, 15}, {1.8f, 1.4f, 4.2f}, kAiCar);
  car->AddComponent<AiCarComponent>();
  engine::GameObject* crate = t.Obstacle("crate", {0, 0.6f, 20}, 1);
  t.Touch(car, 0);  // the car's own move does the damage, whatever the truck's speed
  EXPECT_EQ(t.Hurts(), 1u);
  EXPECT_EQ(t.save->crash_type, "aicar_car");
  t.Run(1.2f);
  t.Body("truck")->SetKinematic(true);
  t.tractor()->is_control = false;
  t.Touch(car, 5);
  t.Touch(crate, 5);
  EXPECT_EQ(t.Hurts(), 1u);
  EXPECT_EQ(t.save->crash_times, 1);
  t.Body("truck")->SetKinematic(false);
  Send("game_state", Content({true}));
  t.Touch(crate, 5);
  EXPECT_EQ(t.save->crash_times, 1);
  Send("game_state", Content({false}));
  t.Touch(crate, 5);
  EXPECT_EQ(t.Hurts(), 2u);
}

TEST(TruckCollisibleComponent, EnteringAnAiCarsTriggerFreesTheTruckForItsPush) {
  Touches t("truck_semi");
  engine::GameObject* zone = t.Box("car_zone", {0, 1, 30}, {3, 2, 3}, kAiCar, engine::Quaternion::Identity(), true);
  zone->AddComponent<AiCarComponent>();
  t.Body("trailer")->SetKinematic(true);
  t.classifier()->OnTriggerEnter(zone->GetComponent<engine::Collider>());
  for (TruckControler* c : {t.tractor(), t.trailer()}) {
    EXPECT_FALSE(c->is_control);
    EXPECT_FLOAT_EQ(c->stop_kinematic_time, -5);
    EXPECT_FALSE(c->rigid_body->is_kinematic);
  }
}

TEST(CollisionSystem, AReviveClearsTheLastHitAwayOnlyAfterAWreck) {
  struct Case {
    const char* what;
    Variant by_time;
    bool reset_by_a_level_build;
    bool removed;
  };
  const Case cases[] = {
      {"wrecked", Variant(false), false, true},
      {"out of time", Variant(true), false, false},
      {"no level system answer", Variant(), false, true},
      {"a level was built since", Variant(false), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Touches t;
    engine::GameObject* car = t.Box("car", {0, 0.7f, 15}, {1.8f, 1.4f, 4.2f}, kAiCar);
    engine::GameObject* shadow = t.engine.world().CreateGameObject("shadow");
    car->AddComponent<AiCarComponent>()->bro = shadow->transform();
    t.Touch(car, 2);
    t.defeat_by_time = c.by_time;
    if (c.reset_by_a_level_build) t.collisions->ResetLastCollider();
    t.collisions->RemoveLastGameOBJ();
    EXPECT_EQ(car->active_self(), !c.removed);
    EXPECT_EQ(shadow->active_self(), !c.removed);
  }
  {
    // A wreck against the level's boundary leaves the boundary standing.
    Touches t;
    engine::GameObject* wall = t.Box("west", {0, 1, 20}, {1, 2, 10}, kAirWall);
    wall->AddComponent<AirWallComponent>();
    t.Touch(wall, 2);
    ASSERT_EQ(t.collisions->last_collider.Get(), wall);
    t.defeat_by_time = Variant(false);
    t.collisions->RemoveLastGameOBJ();
    EXPECT_TRUE(wall->active_self());
  }
  // The entity went with its level: nothing to clear, nothing reached.
  Touches t;
  engine::GameObject* crate = t.Obstacle("crate", {0, 0.6f, 20}, 1);
  t.Touch(crate, 2);
  crate->world()->Destroy(crate);
  t.engine->StepFrame();
  EXPECT_EQ(t.collisions->last_collider.Get(), nullptr);
  t.collisions->RemoveLastGameOBJ();
}

}  // namespace
