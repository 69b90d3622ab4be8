// Every truck's exhaust smoke, as built: each chimney effect stands at the top of its drawn stack, over
// the cab's roof and not over the cargo box, blows upwards and goes along with the truck, so that a
// driving truck's smoke reads as exhaust from its stacks and not as dirt on its box.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "tests/modules/TruckCourse.h"

namespace {
using engine::Vector3;

// Whether a world point stands over a box collider's footprint (its x and z extent).
bool Over(const engine::BoxCollider* box, const Vector3& world) {
  const Vector3 p = box->transform()->InverseTransformPoint(world) - box->center;
  return std::abs(p.x) < box->size.x / 2 && std::abs(p.z) < box->size.z / 2;
}

class TruckSmoke : public testing::TestWithParam<const char*> {};

TEST_P(TruckSmoke, ComesOutOfTheStackTopsAboveTheCabAndNotOverTheCargo) {
  test::TruckCourse course(GetParam(), false);
  engine::Transform* tractor = course.part("truck")->transform();
  const bool trailer = course.info()->GetPoint("trailer") != nullptr;
  engine::Transform* cab = tractor->Find("collider/cab");
  engine::Transform* box = (trailer ? course.part("trailer")->transform() : tractor)->Find("collider/box");
  ASSERT_TRUE(cab && box);
  const auto* cab_box = cab->game_object()->GetComponent<engine::BoxCollider>();
  const auto* cargo = box->game_object()->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(cab_box && cargo);
  const float roof = cab->TransformPoint(cab_box->center + Vector3(0, cab_box->size.y / 2, 0)).y;
  for (const char* side : {"left", "right"}) {
    engine::Transform* stack = tractor->Find(std::string("arts/stack_") + (side[0] == 'l' ? "l" : "r"));
    ASSERT_TRUE(stack && stack->game_object()->GetComponent<engine::MeshRenderer>()) << side;
    // The stack is a unit cylinder along Y, scaled.
    const Vector3 top = stack->position() + stack->up() * (stack->lossy_scale().y / 2);
    for (const std::string name : {std::string(side) + "_chimney", std::string(side) + "_white_chimney"}) {
      SCOPED_TRACE(std::string(GetParam()) + " " + name);
      engine::Transform* point = course.info()->GetPoint(name);
      ASSERT_TRUE(point);
      const auto* smoke = point->game_object()->GetComponent<engine::ParticleSystem>();
      ASSERT_TRUE(smoke);
      EXPECT_LT(Vector3::Distance(point->position(), top), 0.05f) << "not at its stack's top";
      EXPECT_GT(point->position().y, roof + 0.5f) << "not above the cab";
      EXPECT_FALSE(Over(cargo, point->position())) << "over the cargo box";
      EXPECT_GT(Vector3::Dot(point->forward(), Vector3::Up()), 0.95f) << "does not blow upwards";
      EXPECT_EQ(smoke->simulation_space, engine::ParticleSpace::Local) << "left behind over the box as the truck drives";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTruck, TruckSmoke, testing::Values("truck_van", "truck_semi", "truck_long"));
}  // namespace
