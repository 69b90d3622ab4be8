// The effects around a level's end in the booted game: the camera effect and the fireworks.
#include <gtest/gtest.h>

#include "DockrunSDK/DockrunFireWorks.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "DockrunSDK/LevelServiceLinks.h"
#include "DockrunSDK/TimeSystem.h"
#include "modules/effect_control/EffectController.h"
#include "runtime/APISystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/GameBoot.h"

namespace {
// The booted game with its level built and at rest, so that the truck and the level elements can
// be looked up. The constructor uses EXPECT because gtest's ASSERT macros return from the
// function, which a constructor does not allow.
struct Level : test::GameBoot {
  Level() {
    Start();
    EXPECT_TRUE(StepUntilLevelSettled());
  }
};

TEST(EffectController, EachParkingAddsACopyOnTheFollowCameraAndTheLastIsTheLive) {
  Level l;
  ASSERT_NE(EffectController::instance, nullptr);
  engine::Transform* camera = l.TruckPoint("camera_01");
  ASSERT_NE(camera, nullptr);
  // The camera may have children of its own, so the copies are counted from this baseline.
  const int before = camera->child_count();
  MsgSystem::instance->SendMsg("add_camera_fx", nullptr);
  // fx_object() is the copy added last, so it is read after each message. The second message adds
  // another copy and does not replace the first.
  engine::GameObject* first = EffectController::instance->fx_object();
  MsgSystem::instance->SendMsg("add_camera_fx", nullptr);
  engine::GameObject* second = EffectController::instance->fx_object();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(camera->child_count(), before + 2);
  EXPECT_EQ(second->transform()->parent(), camera);
  EXPECT_TRUE(second->active_in_hierarchy());
  EXPECT_EQ(second->transform()->local_position(), engine::Vector3::Zero());
  // The ending show moves the live copy to the ending camera, where it stands in the world.
  engine::Transform* end = l.TruckPoint("cm_end");
  ASSERT_NE(end, nullptr);
  // The world position is taken before the change of parent. Keeping the local position instead
  // would make the effect jump to the ending camera.
  const engine::Vector3 before_switch = second->transform()->position();
  MsgSystem::instance->SendMsg("add_camera_fx_switch", nullptr);
  EXPECT_EQ(second->transform()->parent(), end);
  EXPECT_EQ(first->transform()->parent(), camera) << "only the live copy moves";
  const engine::Vector3 d = second->transform()->position() - before_switch;
  // A squared distance below 1e-6 means that the copy moved less than 0.001 units.
  EXPECT_LT(d.x * d.x + d.y * d.y + d.z * d.z, 1e-6f);
  // The copies go with the truck.
  APISystem::instance->CallAPI("truck_system", "delete_destory_truck", nullptr);
  // One frame passes before the check. No message tells the controller that the copies are gone,
  // yet fx_object() has to be null.
  l.engine().StepFrame();
  EXPECT_EQ(EffectController::instance->fx_object(), nullptr);
}

TEST(DockrunFireWorks, WithNoEffectsSetItBurstsItsOwnEveryIntervalOnceShown) {
  Level l;
  engine::Transform* point = l.ElementsPoint("fire_works");
  ASSERT_NE(point, nullptr);
  auto* fireworks = point->game_object()->GetComponent<DockrunFireWorks>();
  ASSERT_NE(fireworks, nullptr);
  ASSERT_EQ(fireworks->spriks_vfx.size(), 4u) << "the content places it with no fields set";
  auto particles = [&] {
    int n = 0;
    for (const auto& p : fireworks->spriks_vfx) n += p.Get()->particle_count();
    return n;
  };
  // A whole second is five bursts of 0.2 s, so a show that started by itself would be noticed.
  l.engine().StepSeconds(1);
  EXPECT_EQ(particles(), 0) << "nothing before ShowSpriks";
  LevelServiceLinks::ShowFireWorks(point);  // as the gameplay rules start them in the finishing show
  EXPECT_TRUE(fireworks->is_showing());
  l.engine().StepSeconds(0.5);
  EXPECT_GT(particles(), 0);
  // A system is active once it has been played. The choice is random, so the test sets a lower
  // bound and no exact count.
  int played = 0;
  for (const auto& p : fireworks->spriks_vfx) played += p.Get()->game_object()->active_self();
  EXPECT_GE(played, 2) << "a burst every 0.2 s from a random choice";
  fireworks->SetEnabled(false);
  EXPECT_FALSE(fireworks->is_showing());
}
// The finishing show reads its pauses from the stage controller and stops the level clock.
TEST(LevelServiceLinks, TheFinishingShowReadsTheStageControllersPausesAndPausesTheClock) {
  Level l;
  // Only one pause is changed. The other keeps 0.45, which shows that each value is read
  // separately from the live controller.
  DockrunStageSystem::instance->wait_time_play_endTimeline = 2.0f;
  const FinishWaits waits = LevelServiceLinks::StageFinishWaits();
  EXPECT_EQ(waits.wait_time_play_ground_vfx, 0.45f);
  EXPECT_EQ(waits.wait_time_play_endTimeline, 2.0f);
  // The clock must be running first, or the check after PauseLevelTimer would prove nothing.
  EXPECT_FALSE(TimeSystem::instance->is_paused());
  LevelServiceLinks::PauseLevelTimer();
  EXPECT_TRUE(TimeSystem::instance->is_paused());
}
}  // namespace
