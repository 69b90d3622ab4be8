#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

float WrapDegrees360(float deg) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line,
  // while 450 becomes 90.
  float d = std::fmod(deg, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative input rounds to exactly 360 after the addition.
  if (d >= 360.0f) d -= 360.0f;
  return d == 0.0f ? 0.0f : d;  // no negative zero
}

namespace {
// The sine and cosine of a half angle. Most Euler triples turn about one or two axes: sin(±0) is ±0
// and cos(±0) is 1 exactly, so a zero angle needs neither call and gives the same rotation.
struct HalfTurn {
  float s, c;
  explicit HalfTurn(float h) : s(h == 0.0f ? h : std::sin(h)), c(h == 0.0f ? 1.0f : std::cos(h)) {}
};
}  // namespace

Quaternion Quaternion::Euler(float x_deg, float y_deg, float z_deg) {
  const float hx = x_deg * Mathf::Deg2Rad * 0.5f, hy = y_deg * Mathf::Deg2Rad * 0.5f,
              hz = z_deg * Mathf::Deg2Rad * 0.5f;
  const HalfTurn tx(hx), ty(hy), tz(hz);
  const Quaternion qx{tx.s, 0, 0, tx.c};
  const Quaternion qy{0, ty.s, 0, ty.c};
  const Quaternion qz{0, 0, tz.s, tz.c};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angle_deg, const Vector3& axis) {
  // A unit axis (the usual one) divides by exactly 1 when normalised.
  const Vector3 n = axis.SqrMagnitude() == 1.0f ? axis : axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  const HalfTurn t(angle_deg * Mathf::Deg2Rad * 0.5f);
  return {n.x * t.s, n.y * t.s, n.z * t.s, t.c};
}

namespace {
// Recovers a quaternion from three perpendicular unit axes. The branches pick a component that is
// large enough to divide by: s is four times that component and at least about 2, which keeps
// rounding errors small. For a half turn about y the trace is -1 and m11 is largest, so s = 4, y =
// 1 and w = 0.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // Columns r, u, f of a rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  // Up need not be a unit vector or perpendicular to forward; only its sideways product with
  // forward counts, and the true up is rebuilt from f and r afterwards. A zero up also lands in
  // the fallback below.
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Forward parallel to up: any right-angle basis will do; rotate from +Z directly.
    return FromToRotation(Vector3::Forward(), f);
  }
  r = r.Normalized();
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized(), b = to.Normalized();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // Opposite directions leave the cross product near zero, so it gives no axis. Any perpendicular
  // axis serves for a half turn; Up replaces Right when a lies along Right.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // For an angle A between the inputs, this is the half-angle quaternion scaled by 2 * cos(A / 2),
  // so normalizing finishes it without trigonometry. Right to Up gives (0, 0, 1, 1), which becomes
  // a 90 degree turn about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b_in, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = b_in;
  float cos_t = Dot(a, b);
  // Flipping b keeps its rotation but makes the blend take the shorter way round.
  if (cos_t < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cos_t = -cos_t;
  }
  // For nearly equal rotations sin(theta) approaches 0 and the weights below would lose precision;
  // a straight blend is close enough there.
  if (cos_t > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(cos_t);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

// Normalizing brings the straight blend back to unit length; unlike Slerp, its turning speed
// varies along the way.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b_in, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = b_in;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as equal, and the cap at 1 keeps rounding from making acos
  // return NaN.
  const float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Rotations closer than about 0.16 degrees count as equal.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float max_deg) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The step becomes a fraction of the whole turn: 30 of 90 degrees gives t = 1/3. Slerp clamps t,
  // so a negative max_deg does not turn away from the target.
  return Slerp(from, to, std::fmin(1.0f, max_deg / angle));
}

namespace {
// The rotation matrix's entries that the Euler angles are read from, of q made unit.
struct EulerEntries {
  float m02, m22, m10, m11, m00, m20, sx;
  explicit EulerEntries(const Quaternion& unit) {
    const Quaternion& q = unit;
    m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m10 = 2.0f * (q.x * q.y + q.w * q.z);
    m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m20 = 2.0f * (q.x * q.z - q.w * q.y);
    sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  }
  // Looking straight up or down, roll and yaw share an axis and roll goes to zero.
  bool upright() const { return std::fabs(sx) < 0.99999f; }
  float yaw() const { return upright() ? std::atan2(m02, m22) : std::atan2(-m20, m00); }
};
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  const EulerEntries m(Normalized());
  const float ex = std::asin(m.sx), ey = m.yaw(), ez = m.upright() ? std::atan2(m.m10, m.m11) : 0.0f;
  return {WrapDegrees360(ex * Mathf::Rad2Deg), WrapDegrees360(ey * Mathf::Rad2Deg),
          WrapDegrees360(ez * Mathf::Rad2Deg)};
}

Vector2 Quaternion::EulerPitchYaw() const {
  const EulerEntries m(Normalized());
  return {WrapDegrees360(std::asin(m.sx) * Mathf::Rad2Deg), WrapDegrees360(m.yaw() * Mathf::Rad2Deg)};
}

float Quaternion::EulerYaw() const { return WrapDegrees360(EulerEntries(Normalized()).yaw() * Mathf::Rad2Deg); }

}  // namespace engine
