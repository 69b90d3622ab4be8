#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vector.h"

namespace test {

/// Every component of actual within tol of expected; on failure names both vectors and the axis.
/// Use as EXPECT_TRUE(test::VecNear(p, {1, 2, 3}, 1e-4f)) << "context";
::testing::AssertionResult VecNear(const engine::Vector3& actual, const engine::Vector3& expected, float tol);
::testing::AssertionResult VecNear(const engine::Vector2& actual, const engine::Vector2& expected, float tol);

}  // namespace test
