/*
 * Builds, combines, applies and inverts 4x4 transforms for column vectors, so in a product the
 * right-hand matrix acts first. TRS makes object transforms, while Perspective and Ortho map view
 * space to clip space. The default matrix is the identity, and several functions depend on that
 * starting value: Ortho fills in only the entries that differ, and Inverse returns it untouched
 * for a singular input. Results go into a fresh matrix, so the operands stay intact while they are
 * being read.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  // The columns of the result are the images of the three axes, so each axis is scaled first and
  // then rotated. Scaling after the rotation would shear the object when s is not uniform.
  const Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
  Matrix4x4 out;
  out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
  out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
  out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
  out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fov_deg, float aspect, float n, float f) {
  // Half the vertical angle gives the height of the view at distance 1, and t is its reciprocal:
  // 90 degrees gives t = 1.
  const float t = 1.0f / std::tan(fov_deg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 out;
  // The identity's 1 at (3, 3) has to go, or w would be z + 1 instead of z.
  for (float& v : out.m) v = 0;
  out.At(0, 0) = t / aspect;
  out.At(1, 1) = t;
  // View space looks along +Z, so depth grows with +z (left-handed).
  out.At(2, 2) = (f + n) / (f - n);
  // Together with (2, 2) this sends the near plane to -1 and the far plane to +1 after the divide.
  // With n = 1 and f = 3 the row is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
  out.At(2, 3) = -2.0f * f * n / (f - n);
  // Copies view-space z into w, so the later divide by w shrinks distant things.
  out.At(3, 2) = 1.0f;
  return out;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 out;
  out.At(0, 0) = 2.0f / (r - l);
  out.At(1, 1) = 2.0f / (t - b);
  // Depth is linear here, as w stays 1. With n = 1 and f = 3 the row is z - 2, taking z = 1 to -1
  // and z = 3 to 1.
  out.At(2, 2) = 2.0f / (f - n);
  out.At(0, 3) = -(r + l) / (r - l);
  out.At(1, 3) = -(t + b) / (t - b);
  out.At(2, 3) = -(f + n) / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      // Row r of this matrix times column c of o, so (A * B) applied to a point equals A applied
      // to the result of B.
      for (int k = 0; k < 4; ++k) s += At(r, k) * o.At(k, c);
      out.At(r, c) = s;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
  const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
  const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
  const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  // w is 0 for a point in the eye plane of a perspective matrix; it has no finite projection, so
  // the undivided coordinates are returned.
  return w != 0.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// Ignores the bottom row, so it agrees with MultiplyPoint for matrices from TRS but not for those
// from Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// The translation column is left out, but scale still applies, so a unit direction may come back
// with another length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion; fine for the few inversions a frame needs.
  const float* a = m;
  float inv[16];
  // Each inv entry is a signed 3x3 determinant, already transposed into its place in the inverse.
  // These first four form row 0 and leave out column 0 of the input, which is why the determinant
  // can reuse them below.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  // Row 1 of the inverse, built without input column 1; rows 2 and 3 follow the same pattern.
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column. For a uniform scale of 2, inv[0] is 4 and det is 2 * 4 = 8, so
  // the first entry of the result is 4 / 8 = 0.5.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7 has
  // a determinant of 1e-21 and yields the identity.
  if (std::fabs(det) < 1e-20f) return out;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
  return out;
}

}  // namespace engine
