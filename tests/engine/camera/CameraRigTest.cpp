/*
 * Drives virtual cameras through a camera brain and checks where the real camera ends up. Rig
 * builds the main camera with its brain; a case adds virtual cameras and targets, then calls
 * ManualUpdate with a chosen step, which makes damping and blends exact to calculate. The impulse
 * case steps the whole engine instead, because the shake has to run out over engine time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/graphics/Camera.h"
#include "tests/support/TestEngine.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
struct Rig {
  test::TestEngine engine;
  Camera* camera;
  CameraBrain* brain;
  Rig() {
    GameObject* g = engine.world().CreateGameObject("Main Camera");
    camera = g->AddComponent<Camera>();
    brain = g->AddComponent<CameraBrain>();
  }
  // The position is set before the VirtualCamera is added, so the component finds its object
  // already in place.
  VirtualCamera* Add(const char* name, Vector3 pos, int priority) {
    GameObject* g = engine.world().CreateGameObject(name);
    g->transform()->SetPosition(pos);
    auto* vc = g->AddComponent<VirtualCamera>();
    vc->priority = priority;
    return vc;
  }
  Transform* Target(Vector3 pos) {
    Transform* t = engine.world().CreateGameObject("target")->transform();
    t->SetPosition(pos);
    return t;
  }
  // The brain shares its object with the real camera, so this is the position after following,
  // blending and shaking.
  Vector3 shown() const { return brain->transform()->position(); }
};
}  // namespace

TEST(CameraFollow, DampingLeavesOnePercentAfterItsTimeAtAnyFrameRate) {
  struct Case {
    float damping, dt;
  } cases[] = {{1.0f, 1 / 60.0f}, {2.0f, 1 / 30.0f}, {0.5f, 0.05f}, {1.0f, 1 / 144.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "damping " << c.damping << " step " << c.dt);
    // Each case needs a new rig, because a fresh camera jumps to its place while a used one would
    // still be damping.
    Rig rig;
    Transform* target = rig.Target({0, 0, 0});
    VirtualCamera* vc = rig.Add("vc", {}, 10);
    auto* follow = vc->game_object()->AddComponent<CameraFollow>();
    follow->follow_offset = {0, 3, -6};
    follow->SetDamping(c.damping, c.damping, c.damping, 0);
    vc->follow = target;
    rig.brain->ManualUpdate(c.dt);
    EXPECT_EQ(rig.shown(), Vector3(0, 3, -6));  // a fresh camera starts in place
    target->SetPosition({4, 2, 10});
    // Rounded because the float quotient may fall just short of a whole number, and truncating
    // would lose a step. The cases give 60, 60, 10 and 144 steps.
    const int steps = static_cast<int>(std::lround(c.damping / c.dt));
    for (int i = 0; i < steps; ++i) rig.brain->ManualUpdate(c.dt);
    // The camera is heading for the target (4, 2, 10) plus the offset (0, 3, -6), which is (4, 5,
    // 4).
    const Vector3 gap = Vector3(4, 5, 4) - rig.shown();
    EXPECT_TRUE(test::VecNear(gap, {0.04f, 0.02f, 0.1f}, 2e-3f));  // 1 % of each axis of the move is left
    // No damping on one axis follows it rigidly; damping is settable at run time.
    follow->SetDamping(0, c.damping, c.damping, 0);
    target->SetPosition({-4, 2, 10});
    rig.brain->ManualUpdate(c.dt);
    EXPECT_NEAR(rig.shown().x, -4, 1e-4f);
  }
}

TEST(CameraFollow, OffsetTurnsWithTheTargetsYawDampedByYawDamping) {
  Rig rig;
  Transform* target = rig.Target({0, 0, 0});
  VirtualCamera* vc = rig.Add("vc", {}, 10);
  auto* follow = vc->game_object()->AddComponent<CameraFollow>();
  follow->follow_offset = {0, 0, -10};
  // With no damping at all, one update is enough to reach the turned place below.
  follow->SetDamping(0, 0, 0, 0);
  vc->follow = target;
  rig.brain->ManualUpdate(0.02f);
  target->SetEulerAngles({0, 90, 0});  // the target now faces +X, so the camera goes to -X
  rig.brain->ManualUpdate(0.02f);
  EXPECT_NEAR(rig.shown().x, -10, 1e-3f);
  EXPECT_NEAR(rig.shown().z, 0, 1e-3f);
  follow->yaw_damping = 1.0f;
  target->SetEulerAngles({0, 180, 0});
  for (int i = 0; i < 50; ++i) rig.brain->ManualUpdate(0.02f);  // one damping time: 1 % of 90° left
  // The camera sits behind the target, so its negated position points the way the target faces,
  // and atan2(x, z) gives that yaw. The factor turns radians into degrees. At yaw 180 the camera
  // is at (0, 0, 10).
  const float yaw = std::atan2(-rig.shown().x, -rig.shown().z) * 57.29578f;
  EXPECT_NEAR(yaw, 180 - 0.9f, 0.05f);
}

TEST(CameraAim, PutsTheTargetAtTheChosenScreenPlace) {
  struct Case {
    float screen_x, screen_y;
  } cases[] = {{0.5f, 0.5f}, {0.5f, 0.3f}, {0.7f, 0.5f}, {0.3f, 0.65f}};
  Rig rig;
  Transform* target = rig.Target({2, 0, 20});
  VirtualCamera* vc = rig.Add("vc", {0, 6, -4}, 10);
  auto* aim = vc->game_object()->AddComponent<CameraAim>();
  vc->look_at = target;
  // The rig is kept between cases and updated once for each, so the aim must reach a new screen
  // place in a single update, without lag.
  for (const Case& c : cases) {
    aim->screen_x = c.screen_x;
    aim->screen_y = c.screen_y;
    rig.brain->ManualUpdate(0.02f);
    const Vector3 vp = rig.camera->WorldToViewportPoint(target->position(), rig.camera->aspect);
    // Screen y counts from the top, viewport y from the bottom.
    EXPECT_TRUE(test::VecNear({vp.x, vp.y}, {c.screen_x, 1 - c.screen_y}, 0.01f)) << c.screen_x << "," << c.screen_y;
  }
}

TEST(CameraBrain, HighestPriorityWinsAndTheChangeBlendsOverTheDuration) {
  Rig rig;
  VirtualCamera* a = rig.Add("a", {0, 0, 0}, 10);
  VirtualCamera* b = rig.Add("b", {10, 0, 0}, 5);
  rig.brain->default_blend_time = 2.0f;
  rig.brain->ManualUpdate(0.1f);
  EXPECT_EQ(rig.brain->active_virtual_camera(), a);
  EXPECT_EQ(rig.shown(), Vector3(0, 0, 0));
  // b overtakes a, 20 against 10, but the brain takes notice in its next update.
  b->SetPriority(20);
  rig.brain->ManualUpdate(0.1f);  // the blend starts here
  EXPECT_TRUE(rig.brain->is_blending());
  struct Step {
    int frames;
    float x;
  } steps[] = {{5, 10 * 0.15625f}, {5, 5.0f}, {10, 10.0f}};  // ease in and out: smoothstep of 1/4, 1/2, 1
  // The starting update counts as time zero. Five more make 0.5 s of 2 s, a quarter, and
  // smoothstep gives 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the 10 units. The frames add up over
  // the steps: 5, then 10, then 20.
  for (const Step& s : steps) {
    for (int i = 0; i < s.frames; ++i) rig.brain->ManualUpdate(0.1f);
    EXPECT_NEAR(rig.shown().x, s.x, 1e-3f);
  }
  EXPECT_FALSE(rig.brain->is_blending());
  EXPECT_EQ(rig.brain->active_virtual_camera(), b);

  // Equal priorities: the most recently enabled wins. A cut changes at once.
  rig.brain->default_blend = CameraBrain::BlendStyle::Cut;
  a->SetPriority(20);
  // Both cameras now have priority 20; switching a off and on makes it the later one enabled.
  a->SetEnabled(false);
  a->SetEnabled(true);
  rig.brain->ManualUpdate(0.1f);
  EXPECT_EQ(rig.brain->active_virtual_camera(), a);
  EXPECT_EQ(rig.shown(), Vector3(0, 0, 0));
}

TEST(Impulse, ShakesTheListeningCameraAndDecaysToZero) {
  // The manager's impulses are static and outlive a rig, so they are cleared here and again at the
  // end to keep other tests still.
  ImpulseManager::Clear();
  Rig rig;
  VirtualCamera* vc = rig.Add("vc", {0, 0, 0}, 10);
  vc->game_object()->AddComponent<ImpulseListener>();
  auto* source = rig.engine.world().CreateGameObject("hit")->AddComponent<ImpulseSource>();
  source->sustain_time = 0.2f;
  source->decay_time = 0.6f;
  source->impact_radius = 5;
  source->dissipation_distance = 5;
  source->GenerateImpulse();
  float peak_sustain = 0, peak_late = 0;
  for (int f = 1; f <= 60; ++f) {  // one second at 60 fps
    rig.engine->StepFrame();
    // The virtual camera rests at the origin, so the distance from it is the shake itself.
    const float t = f / 60.0f, d = rig.shown().Magnitude();
    if (t <= 0.2f) peak_sustain = std::max(peak_sustain, d);
    // Sustain and decay end at 0.2 + 0.6 = 0.8 s. This window covers the tail of the decay, and
    // from 0.81 s the offset must be exactly zero, not merely small.
    if (t > 0.65f && t < 0.8f) peak_late = std::max(peak_late, d);
    if (t >= 0.81f) {
      EXPECT_EQ(d, 0.0f) << t;
    }
  }
  EXPECT_GT(peak_sustain, 0.2f);
  EXPECT_LT(peak_late, peak_sustain * 0.3f);
  // A finished impulse is dropped from the manager, not kept with zero strength.
  EXPECT_EQ(ImpulseManager::active_count(), 0u);
  // Out of reach (beyond radius + dissipation) nothing shakes.
  source->transform()->SetPosition({20, 0, 0});
  source->GenerateImpulse();
  rig.engine->StepFrames(3);
  EXPECT_EQ(rig.shown(), Vector3(0, 0, 0));
  ImpulseManager::Clear();
}
