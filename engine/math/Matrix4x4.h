#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// Column-major 4×4 matrix (m[column * 4 + row]), as OpenGL takes it.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  /// Translation, then rotation, then scale applied to a point (T * R * S).
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  /// Perspective projection; fov_deg is the vertical field of view, clip distances in metres.
  /// Maps view space with +Z forward (left-handed) to OpenGL clip space.
  static Matrix4x4 Perspective(float fov_deg, float aspect, float near_clip, float far_clip);
  /// Orthographic projection of a box in view space (+Z forward) to OpenGL clip space.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near_clip, float far_clip);

  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  /// Transforms a point (w = 1), with the perspective divide.
  Vector3 MultiplyPoint(const Vector3& p) const;
  /// Transforms a point assuming an affine matrix (no divide).
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  /// Transforms a direction (w = 0).
  Vector3 MultiplyVector(const Vector3& v) const;
  /// General inverse; the identity when the matrix is singular.
  Matrix4x4 Inverse() const;
};

}  // namespace engine
