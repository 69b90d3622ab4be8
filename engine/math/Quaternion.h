#pragma once
#include "engine/math/Vector.h"

namespace engine {

/// Unit quaternion rotation. Euler angles are degrees applied in Z, then X, then Y order
/// (roll, pitch, yaw; yaw = eulerAngles.y), and read back in [0, 360).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quaternion&) const = default;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  /// Rotation from Euler angles in degrees (Z, then X, then Y).
  static Quaternion Euler(float x_deg, float y_deg, float z_deg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  /// Rotation of angle_deg degrees about axis; positive is clockwise looking along the axis.
  static Quaternion AngleAxis(float angle_deg, const Vector3& axis);
  /// Rotation whose +Z faces forward and whose +Y is as close to up as possible.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  /// Shortest rotation taking direction from onto direction to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  /// Inverse rotation.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  /// Spherical blend by t clamped to [0, 1], along the shorter arc.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  /// Normalised linear blend by t clamped to [0, 1], along the shorter arc.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  /// Rotates from towards to by at most max_deg degrees.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float max_deg);
  /// Angle between two rotations, in degrees.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// The same rotation with unit length. Inline: every transform's world rotation is one.
  Quaternion Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    // Most quaternions come here unit already, to the bit: dividing by exactly 1 changes nothing.
    if (len == 1.0f) return *this;
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
  }
  /// Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
  /// EulerAngles().x and .y (pitch, yaw), without reading the roll.
  Vector2 EulerPitchYaw() const;
  /// EulerAngles().y, the yaw, alone.
  float EulerYaw() const;

  /// Composition: (a * b) applies b first, then a.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  /// Rotates a vector.
  constexpr Vector3 operator*(const Vector3& v) const {
    // v + 2w(q×v) + 2q×(q×v)
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
};

/// Wraps an angle in degrees into [0, 360).
float WrapDegrees360(float deg);

}  // namespace engine
