// Segment against triangle by scalar triple products (see segment_triangle.h).
#include "engine/collision/segment_triangle.h"

#include "engine/collision/col_math.h"

int32_t col_segment_triangle(const ColVector& p, const ColVector& q, const ColVector& a, const ColVector& b,
                             const ColVector& c, float& u, float& v, float& w, float& t) {
  const ColVector ab = b - a;
  const ColVector ac = c - a;
  const ColVector qp = p - q;
  const ColVector n = col_cross(ab, ac);
  // d is the segment's motion against n, scaled by n's length. A positive d means p is in front of
  // the plane and q behind it.
  const float d = col_dot(qp, n);
  if (!(d > 0.0f)) return 0;  // parallel, or running from back to front
  const ColVector ap = p - a;
  t = col_dot(ap, n);
  // t, v and w stay scaled by d until the end, so each range check compares against d and a
  // rejection costs no division.
  if (t < 0.0f || t > d) return 0;
  const ColVector e = col_cross(qp, ap);
  v = col_dot(ac, e);
  if (v < 0.0f || v > d) return 0;
  w = -col_dot(ab, e);
  if (w < 0.0f || v + w > d) return 0;
  t /= d;
  v /= d;
  w /= d;
  u = 1.0f - v - w;
  return 1;
}
