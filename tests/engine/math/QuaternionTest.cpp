/*
 * Compares Quaternion's shortcuts with plain arithmetic written out here, bit for bit. PlainEuler
 * and the inline formulas for AngleAxis and Normalized are the reference, and SameBits judges the
 * results. The yaw and pitch readers are held to the full EulerAngles instead, so they may not
 * drift from it by a single bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace engine;

namespace {
// Bit for bit, so that a zero's sign counts: the state digests hash the bits.
bool SameBits(const Quaternion& a, const Quaternion& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) && std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) && std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

// The turns with every sine and cosine taken, as they were before zero angles were spared them.
Quaternion PlainEuler(float x_deg, float y_deg, float z_deg) {
  const float hx = x_deg * Mathf::Deg2Rad * 0.5f, hy = y_deg * Mathf::Deg2Rad * 0.5f, hz = z_deg * Mathf::Deg2Rad * 0.5f;
  // Yaw times pitch times roll: quaternion products do not commute, so the order is part of the
  // result.
  return Quaternion{0, std::sin(hy), 0, std::cos(hy)} * Quaternion{std::sin(hx), 0, 0, std::cos(hx)} *
         Quaternion{0, 0, std::sin(hz), std::cos(hz)};
}

TEST(Quaternion, ShortcutsGiveTheBitsOfThePlainArithmetic) {
  // Both zeros are here for their sign, and 1e-30 because its half-angle sine is tiny but not
  // zero.
  const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 37.5f, -123.25f, 180.0f, 359.9f, 1e-30f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        EXPECT_TRUE(SameBits(q, PlainEuler(x, y, z))) << x << " " << y << " " << z;
        // Yaw alone, and pitch with yaw, as the whole reading gives them (looking straight up too).
        const Vector3 e = q.EulerAngles();
        EXPECT_EQ(std::bit_cast<uint32_t>(q.EulerYaw()), std::bit_cast<uint32_t>(e.y)) << x << " " << y << " " << z;
        const Vector2 pitch_yaw = q.EulerPitchYaw();
        EXPECT_EQ(std::bit_cast<uint32_t>(pitch_yaw.x), std::bit_cast<uint32_t>(e.x));
        EXPECT_EQ(std::bit_cast<uint32_t>(pitch_yaw.y), std::bit_cast<uint32_t>(e.y));
      }
  for (float a : angles) {
    const float h = a * Mathf::Deg2Rad * 0.5f;
    const Vector3 axis = Vector3{0.0f, 2.0f, 0.0f}.Normalized();
    // The products with 0.0f stay written out: at -90 degrees the sine is negative and 0.0f times
    // it is -0.0f.
    EXPECT_TRUE(SameBits(Quaternion::AngleAxis(a, Vector3::Right()), Quaternion{std::sin(h), 0.0f * std::sin(h), 0.0f * std::sin(h), std::cos(h)})) << a;
    EXPECT_TRUE(SameBits(Quaternion::AngleAxis(a, {0, 2, 0}), Quaternion{axis.x * std::sin(h), axis.y * std::sin(h), axis.z * std::sin(h), std::cos(h)})) << a;
  }
}

TEST(Quaternion, NormalisingDividesByTheLengthUnlessItIsExactlyOne) {
  const Quaternion cases[] = {{0, 0, 0, 1}, {-0.0f, 0, -0.0f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.9f},
                              {3, 0, 4, 0}, {1e-7f, 0, 0, 1}, {0, 0, 0, 0}};
  for (const Quaternion& q : cases) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // {3, 0, 4, 0} has length 5 and gives {0.6, 0, 0.8, 0}; a zero quaternion gives the identity.
    // For {1e-7, 0, 0, 1} the square 1e-14 is lost beside 1, so the length is exactly 1.
    const Quaternion plain = len < 1e-12f ? Quaternion::Identity() : Quaternion{q.x / len, q.y / len, q.z / len, q.w / len};
    EXPECT_TRUE(SameBits(q.Normalized(), plain)) << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
}
}  // namespace
