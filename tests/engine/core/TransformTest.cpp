/*
 * Checks the conventions a transform follows: how Euler angles become a rotation and read back,
 * which way the axes point, how poses pass from parent to child, and when a pose counts as
 * changed. The first two tests use quaternions alone, while the rest create objects in a fresh
 * TestEngine and work through its world. There the steps build on each other, so an expectation
 * depends on the writes and reparenting before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "tests/support/TestEngine.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
struct EulerCase {
  Vector3 in;
  Vector3 read_back;
};

TEST(Transform, EulerAnglesRoundTripInZXYOrderAndReadBackIn0To360) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 450, 0}, {0, 90, 0}},
      {{45, 180, 0}, {45, 180, 0}},
      {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
      {{89, 10, 5}, {89, 10, 5}},
      {{300, 200, 100}, {300, 200, 100}},
  };
  for (const auto& c : cases) {
    // Pitches here stay within 90 degrees of level (300 is -60), where yaw and roll have one
    // reading; a pitch beyond that would come back as a different triple for the same rotation.
    const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(test::VecNear(e, c.read_back, 2e-3f));
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      // The bound is strict: a tiny negative angle plus 360 can round to exactly 360 in a float,
      // which must not leak out.
      EXPECT_LT(v, 360.0f);
    }
  }
  // Straight down: the angles may differ but the rotation must be the same.
  const Quaternion q = Quaternion::Euler(90, 30, 20);
  // At pitch 90 yaw and roll turn about the same vertical line, so only their difference counts:
  // (90, 30, 20) and (90, 10, 0) are one rotation. Hence the comparison of rotations, not angles.
  EXPECT_LT(Quaternion::Angle(Quaternion::Euler(q.EulerAngles()), q), 0.05f);
}

TEST(Transform, EulerOrderIsZThenXThenY) {
  // Roll about Z first, pitch about X, yaw about Y last: forward ends up yawed, pitched down.
  const Quaternion q = Quaternion::Euler(30, 90, 45);
  const Quaternion manual = Quaternion::AngleAxis(90, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                            Quaternion::AngleAxis(45, Vector3::Forward());
  EXPECT_LT(Quaternion::Angle(q, manual), 1e-3f);
}

TEST(Transform, AxesFollowYUpZForwardXRight) {
  test::TestEngine engine;
  Transform* t = engine.world().CreateGameObject("t")->transform();
  EXPECT_TRUE(test::VecNear(t->forward(), {0, 0, 1}, 1e-4f));
  t->SetEulerAngles({0, 90, 0});  // positive yaw turns right
  EXPECT_TRUE(test::VecNear(t->forward(), {1, 0, 0}, 1e-4f));
  EXPECT_TRUE(test::VecNear(t->right(), {0, 0, -1}, 1e-4f));
  EXPECT_TRUE(test::VecNear(t->up(), {0, 1, 0}, 1e-4f));
  EXPECT_NEAR(t->euler_angles().y, 90, 1e-3f);
  t->SetPosition({1, 2, 3});
  t->LookAt({1, 2, 10});
  EXPECT_TRUE(test::VecNear(t->forward(), {0, 0, 1}, 1e-4f));
  // The target is 10 up and 10 ahead of (1, 2, 3), a climb of 45 degrees, and -45 reads back as
  // 315.
  t->LookAt({1, 12, 3 + 10});
  EXPECT_NEAR(t->euler_angles().x, 315, 1e-2f) << "looking up is negative pitch";
}

TEST(Transform, ParentingWithAndWithoutKeepingTheWorldPose) {
  test::TestEngine engine;
  World& w = engine.world();
  Transform* parent = w.CreateGameObject("parent")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = w.CreateGameObject("child", parent)->transform();
  child->SetLocalPosition({0, 0, 1});
  // Local +Z of a parent yawed right is world +X, scaled by 2.
  EXPECT_TRUE(test::VecNear(child->position(), {12, 0, 0}, 1e-4f));
  EXPECT_NEAR(child->euler_angles().y, 90, 1e-3f);
  EXPECT_TRUE(test::VecNear(child->lossy_scale(), {2, 2, 2}, 1e-4f));
  EXPECT_TRUE(test::VecNear(child->InverseTransformPoint(child->position()), {0, 0, 0}, 1e-4f));
  // Undoes the parent's pose in reverse: 12 - 10 leaves 2 along world +X, which is 2 along the
  // parent's +Z, and dividing by the scale gives 1.
  EXPECT_TRUE(test::VecNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1}, 1e-4f));

  Transform* other = w.CreateGameObject("other")->transform();
  other->SetPosition({0, 5, 0});
  // true keeps the world pose by rewriting the local one. other has no turn or scale, so the local
  // position is plain subtraction, 0 - 5 = -5 in y, and the child's own scale has to take over the
  // 2 it used to inherit.
  child->SetParent(other, true);
  EXPECT_TRUE(test::VecNear(child->position(), {12, 0, 0}, 1e-4f));
  EXPECT_TRUE(test::VecNear(child->local_position(), {12, -5, 0}, 1e-4f));
  EXPECT_NEAR(child->euler_angles().y, 90, 1e-3f);
  EXPECT_TRUE(test::VecNear(child->lossy_scale(), {2, 2, 2}, 1e-4f));

  // false keeps the local values, so the child jumps: (12, -5, 0) doubled, yawed and shifted lands
  // at (10, -10, -24).
  child->SetParent(parent, false);
  EXPECT_TRUE(test::VecNear(child->local_position(), {12, -5, 0}, 1e-4f));
  EXPECT_TRUE(test::VecNear(child->position(), parent->TransformPoint({12, -5, 0}), 1e-4f));

  // Moving a parent moves its children (cached world poses must not go stale).
  parent->SetPosition({0, 0, 0});
  EXPECT_TRUE(test::VecNear(child->position(), parent->TransformPoint({12, -5, 0}), 1e-4f));
  EXPECT_EQ(child->GetSiblingIndex(), 0);
  Transform* second = w.CreateGameObject("second", parent)->transform();
  second->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), second);
  EXPECT_EQ(child->GetSiblingIndex(), 1);
}

TEST(Transform, ChangeListListsWrittenTransformsOnceUntilTaken) {
  test::TestEngine engine;
  World& w = engine.world();
  Transform* parent = w.CreateGameObject("parent")->transform();
  Transform* child = w.CreateGameObject("child", parent)->transform();
  Transform* other = w.CreateGameObject("other")->transform();
  std::vector<Transform*> taken;
  TransformChangeList list;
  ASSERT_TRUE(list.Watch(child));
  list.Take(&taken);
  EXPECT_EQ(taken, std::vector<Transform*>{child}) << "a newly watched pose is news";
  // taken is not cleared between calls, so Take has to replace its contents as well as empty the
  // list.
  list.Take(&taken);
  EXPECT_TRUE(taken.empty());
  // Each of these moves the child's world pose (the child read back in between, as a renderer would).
  const std::function<void()> moves[] = {
      [&] { child->SetLocalPosition({1, 0, 0}); },
      [&] { parent->SetPosition({0, 2, 0}); },
      [&] { parent->SetLocalScale({2, 2, 2}); },
      [&] { child->SetParent(other, false); },
  };
  for (const auto& move : moves) {
    (void)child->position();
    move();
    child->SetLocalRotation(Quaternion::Euler({0, 10, 0}));  // a second write before the take
    list.Take(&taken);
    EXPECT_EQ(taken, std::vector<Transform*>{child});
  }
  other->SetPosition({5, 0, 0});  // the child is under other now
  parent->SetPosition({9, 0, 0});
  list.Take(&taken);
  EXPECT_EQ(taken, std::vector<Transform*>{child});

  child->game_object()->SetLayer(3);
  child->game_object()->SetLayer(3);
  list.Take(&taken);
  EXPECT_EQ(taken, std::vector<Transform*>{child}) << "a new layer is listed once";
  child->game_object()->SetLayer(3);
  list.Take(&taken);
  EXPECT_TRUE(taken.empty()) << "the same layer again is no change";

  TransformChangeList second;
  EXPECT_FALSE(second.Watch(child)) << "one list per transform";
  child->SetLocalPosition({3, 0, 0});
  list.Unwatch(child);
  list.Take(&taken);
  EXPECT_TRUE(taken.empty()) << "unwatching drops a listed transform";
  // Watching lists the child at once, so destroying it has to remove a waiting entry, not just end
  // the watch.
  EXPECT_TRUE(second.Watch(child));
  // A watched transform that goes away leaves its list.
  w.Destroy(child->game_object());
  w.FlushDestroyed();
  second.Take(&taken);
  EXPECT_TRUE(taken.empty());
}
}  // namespace
