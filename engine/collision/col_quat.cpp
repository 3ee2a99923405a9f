// Quaternion from angles (see col_quat.h).
#include "engine/collision/col_quat.h"

#include <cmath>

#include "engine/collision/col_math.h"

namespace {
// (wa, a) * (wb, b) = (wa wb - a.b, wa b + wb a + a x b).
ColQuat Hamilton(const ColQuat& p, const ColQuat& q) {
  const ColVector a{p.x, p.y, p.z};
  const ColVector b{q.x, q.y, q.z};
  const ColVector v = b * p.w + a * q.w + col_cross(a, b);
  return {p.w * q.w - col_dot(a, b), v.x, v.y, v.z};
}

ColQuat AboutAxis(float angle, int axis) {
  const float half = angle / 2.0f;
  ColQuat q{std::cos(half), 0.0f, 0.0f, 0.0f};
  const float s = std::sin(half);
  if (axis == 0) q.x = s;
  if (axis == 1) q.y = s;
  if (axis == 2) q.z = s;
  return q;
}
}  // namespace

ColQuat col_quat_from_angles(float a, float b, float c) {
  return Hamilton(AboutAxis(-c, 2), Hamilton(AboutAxis(-a, 0), AboutAxis(b, 1)));
}
