/*
 * Builds a whole test engine in each test and checks what its parts promise one another: the
 * global accessors follow the engine's lifetime, physics is ready before the first component,
 * poses are recorded after the physics step, and the state digest follows every pose. Objects are
 * made through the engine's world, while services, hooks and stepping are reached through the
 * engine itself. The tests advance time themselves with StepSeconds and StepFrame, which is why
 * they can demand exact step counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(EngineServices, EveryCurrentAccessorAnswersWithTheCurrentEnginesServiceAndNullWithoutOne) {
  {
    // The inner block limits the engine's life: it is destroyed at the closing brace, so the
    // checks after it run with no current engine.
    test::TestEngine engine;
    ServiceTable& s = engine->services();
    // An exact count, so adding or removing a service fails here until the number, and preferably
    // the list of accessors below, is brought up to date.
    EXPECT_EQ(s.size(), 20u);
    EXPECT_EQ(World::Current(), &engine->world());
    EXPECT_EQ(Clock::Current(), &engine->clock());
    EXPECT_EQ(Input::Current(), &engine->input());
    EXPECT_EQ(Random::Current(), &engine->random());
    EXPECT_EQ(DeviceInfo::Current(), &engine->device());
    EXPECT_EQ(SettingsStore::Current(), &engine->settings());
    EXPECT_EQ(StorePage::Current(), &engine->store_page());
    EXPECT_EQ(AppLifecycle::Current(), &engine->lifecycle());
    EXPECT_EQ(RoutineScheduler::Current(), &engine->routines());
    EXPECT_EQ(AssetStore::Current(), &engine->assets());
    EXPECT_EQ(PhysicsWorld::Current(), &engine->physics());
    EXPECT_EQ(SceneManager::Current(), &engine->scenes());
    EXPECT_EQ(TweenManager::Current(), &engine->tweens());
    EXPECT_EQ(AudioOutput::Current(), &engine->audio());
    EXPECT_EQ(Haptics::Current(), &engine->haptics());
    EXPECT_NE(engine->audio().recorder(), nullptr) << "a test engine records its sound";
    // The SDKs are compared with the service table entry. Find gives a pointer that can be null,
    // while the Current of the next two SDKs gives a reference and so cannot answer "none"; that
    // is why those two are absent from the null checks at the end.
    EXPECT_EQ(AdMediationSdk::Find(), &s.Get<AdMediationSdk>());
    EXPECT_EQ(&AttributionSdk::Current(), &s.Get<AttributionSdk>());
    EXPECT_EQ(&SocialSdk::Current(), &s.Get<SocialSdk>());
    EXPECT_EQ(HttpClient::Current(), &s.Get<HttpClient>());
    EXPECT_EQ(&engine->world().services(), &s);
    EXPECT_EQ(engine->assets().root(), engine->options().data_dir);
  }
  EXPECT_EQ(World::Current(), nullptr);
  EXPECT_EQ(Clock::Current(), nullptr);
  EXPECT_EQ(PhysicsWorld::Current(), nullptr);
  EXPECT_EQ(TweenManager::Current(), nullptr);
  EXPECT_EQ(AssetStore::Current(), nullptr);
  EXPECT_EQ(AudioOutput::Current(), nullptr);
  EXPECT_EQ(Haptics::Current(), nullptr);
  EXPECT_EQ(SettingsStore::Current(), nullptr);
  EXPECT_EQ(AdMediationSdk::Find(), nullptr);
  EXPECT_EQ(HttpClient::Current(), nullptr);
}

// Physics components used to be simulated only when a physics world had been made before they were
// enabled; the engine's physics world now exists before any component can be.
TEST(EngineServices, PhysicsComponentsEnabledFirstThingAreSimulated) {
  test::TestEngine engine;
  GameObject* ground = engine.world().CreateGameObject("ground");
  // The ground is 1 high and centred at -0.5, so its top lies at y = 0. The box dropped from y = 3
  // therefore comes to rest with its centre at half its own height, 0.5.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
  GameObject* box = engine.world().CreateGameObject("box");
  box->transform()->SetPosition({0, 3, 0});
  box->AddComponent<BoxCollider>();
  Rigidbody* body = box->AddComponent<Rigidbody>();
  // The body belongs to the engine's physics world as soon as it is added, before any frame has
  // run.
  EXPECT_EQ(PhysicsWorld::Of(*body), &engine->physics());
  engine->StepSeconds(3);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f) << "fell and landed on the ground";
  // 3 seconds in 150 steps means a fixed step of 0.02 s, whatever the number of frames drawn in
  // that time.
  EXPECT_EQ(engine->physics().step_count(), 150u);
}

// What the renderer keeps for drawing is read at HookOrder::kRecordPoses: after the physics step
// has written the poses back, even when that hook was registered before anything else.
TEST(EngineServices, PosesAreRecordedAfterThePhysicsStepByOrderNotByRegistration) {
  test::TestEngine engine;
  GameObject* box = engine.world().CreateGameObject("box");
  box->transform()->SetPosition({0, 10, 0});
  box->AddComponent<BoxCollider>();
  box->AddComponent<Rigidbody>();
  Transform* t = box->transform();
  PhysicsWorld& physics = engine->physics();
  struct Seen {
    uint64_t steps;
    float y;
  };
  std::vector<Seen> recorded, before_step;
  // Registered first but with the later order, so running by registration would record the pose
  // from before the step and fail the checks below.
  HookToken record = engine->hooks().Add(FramePhase::Simulation, HookOrder::kRecordPoses,
                                         [&] { recorded.push_back({physics.step_count(), t->position().y}); });
  // One below kPhysicsStep, so it runs just ahead of the step and sees the old step count and the
  // height the box is about to fall from.
  HookToken early = engine->hooks().Add(FramePhase::Simulation, HookOrder::kPhysicsStep - 1,
                                        [&] { before_step.push_back({physics.step_count(), t->position().y}); });
  for (int frame = 0; frame < 30; ++frame) {
    const uint64_t steps = physics.step_count();
    engine->StepFrame();
    // Not every frame contains a physics step. A frame without one leaves the count as it was and
    // has no new pose to compare.
    if (physics.step_count() == steps) continue;
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().steps, physics.step_count()) << "recorded after this step";
    // Exact float equality is meant: nothing moves the box between the recording and the end of
    // the frame.
    EXPECT_EQ(recorded.back().y, t->position().y) << "the pose the step wrote";
    EXPECT_EQ(before_step.back().steps, physics.step_count() - 1);
    EXPECT_GT(before_step.back().y, recorded.back().y) << "the box falls during the step";
  }
  // The hook ran 25 times in 30 frames, once for each physics step and not once for each frame: 30
  // frames are half a second, and half a second at 0.02 s a step is 25 steps.
  EXPECT_EQ(recorded.size(), 25u);
}

}  // namespace

// A replay is checked by the state digest, so a change to any one object's pose alone, however deep
// in its tree and however small, must show in it, and undoing the change must give it back.
TEST(EngineServices, TheStateDigestSeesOneObjectsPoseChangeAloneAndComesBackWithIt) {
  test::TestEngine engine;
  World& world = engine.world();
  GameObject* root = world.CreateGameObject("root");
  GameObject* child = world.CreateGameObject("child", root->transform());
  // No case touches the sibling; it only gives the tree a second branch beside the one being
  // changed.
  world.CreateGameObject("sibling", root->transform());
  GameObject* leaf = world.CreateGameObject("leaf", child->transform());
  leaf->transform()->SetLocalPosition({1, 2, 3});
  const uint64_t base = engine->StateDigest();
  EXPECT_EQ(engine->StateDigest(), base) << "the digest reads, it changes nothing";
  Transform* t = leaf->transform();
  // Position, scale and rotation are copied before any change, so every case starts from and
  // returns to the very same values.
  const Vector3 p = t->local_position(), s = t->local_scale();
  const Quaternion r = t->local_rotation();
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The lambdas capture by reference and run later in the loop, so the transform, the saved values
  // and the root must outlive it. Each case changes a single property of one object: a leaf at x =
  // 1 goes to 1.001 and nothing else is set.
  const Case cases[] = {
      {"x", [&] { t->SetLocalPosition({p.x + 0.001f, p.y, p.z}); }},
      {"y", [&] { t->SetLocalPosition({p.x, p.y - 0.001f, p.z}); }},
      {"z", [&] { t->SetLocalPosition({p.x, p.y, p.z + 0.001f}); }},
      {"rotation", [&] { t->SetLocalEulerAngles({0, 0.01f, 0}); }},
      {"scale", [&] { t->SetLocalScale({s.x, s.y, s.z * 1.001f}); }},
      {"the root's position", [&] { root->transform()->SetLocalPosition({0, 0, 0.001f}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_NE(engine->StateDigest(), base);
    // Everything a case could have changed is put back, whichever one ran, so cases cannot build
    // on each other. The rotation is restored from the saved quaternion and not through Euler
    // angles, since a rounding difference could be enough to miss the base digest.
    t->SetLocalPosition(p);
    t->SetLocalRotation(r);
    t->SetLocalScale(s);
    root->transform()->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(engine->StateDigest(), base);
  }
}
