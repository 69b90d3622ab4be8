#pragma once
#include <cmath>

namespace engine {

/// Two-component vector; screen positions are in pixels from the bottom left.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  /// Length.
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  /// Squared length.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// Unit vector in the same direction, or zero for a tiny vector.
  Vector2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  /// Dot product.
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  /// Distance between two points.
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  /// Blend by t clamped to [0, 1].
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  /// Unsigned angle between two vectors, in degrees.
  static float Angle(Vector2 a, Vector2 b);
  /// Signed angle from a to b in degrees, positive counter-clockwise.
  static float SignedAngle(Vector2 a, Vector2 b);
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

/// Three-component vector; world space is Y up, +Z forward, +X right; metres.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  /// Length.
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  /// Squared length.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction, or zero for a tiny vector.
  Vector3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  /// Dot product.
  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Cross product; Cross(Up, Forward) is Right.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Component-wise product.
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Distance between two points, in metres.
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  /// Blend by t clamped to [0, 1].
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  /// Blend by t, unclamped.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  /// Moves a towards b by at most max_distance.
  static Vector3 MoveTowards(const Vector3& a, const Vector3& b, float max_distance);
  /// Projection of v onto the direction n.
  static Vector3 Project(const Vector3& v, const Vector3& n);
  /// v with its component along the plane normal n removed.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n);
  /// Unsigned angle between two vectors, in degrees.
  static float Angle(const Vector3& a, const Vector3& b);
  /// Angle from a to b about axis, in degrees, positive clockwise looking along the axis.
  static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
  /// v shortened to at most max_length.
  static Vector3 ClampMagnitude(const Vector3& v, float max_length);
  /// Component-wise minimum and maximum.
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

/// Four-component vector (shader parameters, tangents).
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace engine
