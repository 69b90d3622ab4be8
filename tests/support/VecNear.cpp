/*
 * Copies vector components into plain arrays so that one template can compare both the 2D and the
 * 3D overloads axis by axis.
 */
#include "tests/support/VecNear.h"

#include <cmath>
#include <sstream>

namespace test {
namespace {
template <size_t N>
::testing::AssertionResult Near(const float (&a)[N], const float (&e)[N], float tol) {
  // Indexed by component, so N can be at most 3.
  static const char* const kAxes[] = {"x", "y", "z"};
  auto text = [](const float (&v)[N]) {
    std::ostringstream s;
    s << "(";
    for (size_t i = 0; i < N; ++i) s << (i ? ", " : "") << v[i];
    s << ")";
    return s.str();
  };
  // The negated <= makes a NaN difference fail, where a plain > would let it pass. The first axis
  // that is off ends the loop, so later ones go unreported.
  for (size_t i = 0; i < N; ++i)
    if (!(std::fabs(a[i] - e[i]) <= tol))
      return ::testing::AssertionFailure() << text(a) << " is not within " << tol << " of " << text(e) << " (off in "
                                           << kAxes[i] << " by " << a[i] - e[i] << ")";
  return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult VecNear(const engine::Vector3& actual, const engine::Vector3& expected, float tol) {
  // Component order must match kAxes, or a failure names the wrong axis.
  const float a[] = {actual.x, actual.y, actual.z}, e[] = {expected.x, expected.y, expected.z};
  return Near(a, e, tol);
}

::testing::AssertionResult VecNear(const engine::Vector2& actual, const engine::Vector2& expected, float tol) {
  const float a[] = {actual.x, actual.y}, e[] = {expected.x, expected.y};
  return Near(a, e, tol);
}

}  // namespace test
