#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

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
    const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    ExpectNear(e, c.read_back, 2e-3f);
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // Straight down: the angles may differ but the rotation must be the same.
  const Quaternion q = Quaternion::Euler(90, 30, 20);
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
  ExpectNear(t->forward(), {0, 0, 1});
  t->SetEulerAngles({0, 90, 0});  // positive yaw turns right
  ExpectNear(t->forward(), {1, 0, 0});
  ExpectNear(t->right(), {0, 0, -1});
  ExpectNear(t->up(), {0, 1, 0});
  EXPECT_NEAR(t->euler_angles().y, 90, 1e-3f);
  t->SetPosition({1, 2, 3});
  t->LookAt({1, 2, 10});
  ExpectNear(t->forward(), {0, 0, 1});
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
  ExpectNear(child->position(), {12, 0, 0});
  EXPECT_NEAR(child->euler_angles().y, 90, 1e-3f);
  ExpectNear(child->lossy_scale(), {2, 2, 2});
  ExpectNear(child->InverseTransformPoint(child->position()), {0, 0, 0});
  ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});

  Transform* other = w.CreateGameObject("other")->transform();
  other->SetPosition({0, 5, 0});
  child->SetParent(other, true);
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->local_position(), {12, -5, 0});
  EXPECT_NEAR(child->euler_angles().y, 90, 1e-3f);
  ExpectNear(child->lossy_scale(), {2, 2, 2});

  child->SetParent(parent, false);
  ExpectNear(child->local_position(), {12, -5, 0});
  ExpectNear(child->position(), parent->TransformPoint({12, -5, 0}));

  // Moving a parent moves its children (cached world poses must not go stale).
  parent->SetPosition({0, 0, 0});
  ExpectNear(child->position(), parent->TransformPoint({12, -5, 0}));
  EXPECT_EQ(child->GetSiblingIndex(), 0);
  Transform* second = w.CreateGameObject("second", parent)->transform();
  second->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), second);
  EXPECT_EQ(child->GetSiblingIndex(), 1);
}
}  // namespace
