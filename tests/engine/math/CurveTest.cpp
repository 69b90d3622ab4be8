/*
 * Samples Hermite curves read from JSON, made by Curve::Linear and built with AddKey, and compares
 * them with known values.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/json/Json.h"
#include "engine/math/Curve.h"

using namespace engine;

namespace {
TEST(Curve, HermiteBetweenKeysClampedOutsideAndReadFromData) {
  // 0 -> 1 over one second with flat ends: a smoothstep, 0.5 in the middle, slow at both ends.
  Curve ease = ParseJson<Curve>(R"({"keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0}]})", "ease.json");
  ASSERT_EQ(ease.keys().size(), 2u);
  EXPECT_EQ(ease.keys()[0].time, 0.0f) << "keys are sorted by time";
  // Flat ends give 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Times outside the keys
  // take the nearest end value.
  const std::pair<float, float> table[] = {{-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1, 1}, {2, 1}};
  for (auto [t, want] : table) EXPECT_NEAR(ease.Evaluate(t), want, 1e-6f) << t;
  const Curve line = Curve::Linear(0, 10, 2, 30);
  EXPECT_NEAR(line.Evaluate(0.5f), 15, 1e-5f);
  Curve steep;
  steep.AddKey({0, 0, 0, 4});
  steep.AddKey({1, 1, 0, 0});
  EXPECT_GT(steep.Evaluate(0.1f), ease.Evaluate(0.1f)) << "the out tangent shapes the start";
  EXPECT_EQ(Curve().Evaluate(3), 0.0f);
}
}  // namespace
