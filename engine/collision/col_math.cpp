// Vector and matrix arithmetic of the collision kit (see col_math.h).
#include "engine/collision/col_math.h"

#include <cmath>

float col_length(const ColVector& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool col_try_normalize(ColVector& v) {
  const float length = col_length(v);
  // Written as a negated test so that a NaN length is refused along with zero.
  if (!(length > 0.0f)) return false;
  const float inverse = 1.0f / length;
  // A nonzero length of about 1e-40 gives an inverse beyond float range, which becomes infinity.
  if (!std::isfinite(inverse)) return false;
  const ColVector unit = v * inverse;
  // An infinite component gives an infinite length and an inverse of 0. That component times 0 is
  // NaN, so the result is checked as well.
  if (!std::isfinite(unit.x) || !std::isfinite(unit.y) || !std::isfinite(unit.z)) return false;
  v = unit;
  return true;
}

ColVector col_transform_point(const ColTransform& t, const ColVector& p) {
  const ColMatrix& m = t.matrix;
  // Row-vector form: output axis y, for example, sums p.x, p.y and p.z times the y entries of rows
  // i, j and k.
  return {p.x * m.i.x + p.y * m.j.x + p.z * m.k.x + t.translation.x,
          p.x * m.i.y + p.y * m.j.y + p.z * m.k.y + t.translation.y,
          p.x * m.i.z + p.y * m.j.z + p.z * m.k.z + t.translation.z};
}

ColVector col_transform_direction(const ColMatrix& m, const ColVector& p) {
  return {p.x * m.i.x + p.y * m.j.x + p.z * m.k.x, p.x * m.i.y + p.y * m.j.y + p.z * m.k.y,
          p.x * m.i.z + p.y * m.j.z + p.z * m.k.z};
}

ColMatrix col_matrix_multiply(const ColMatrix& a, const ColMatrix& b) {
  // Each row of a is mapped through b, so a point transformed by the product goes through a first
  // and then b.
  return {col_transform_direction(b, a.i), col_transform_direction(b, a.j), col_transform_direction(b, a.k)};
}

ColMatrix col_matrix_transpose(const ColMatrix& m) {
  return {{m.i.x, m.j.x, m.k.x}, {m.i.y, m.j.y, m.k.y}, {m.i.z, m.j.z, m.k.z}};
}

float col_matrix_determinant(const ColMatrix& m) {
  // Triple product i . (j x k).
  return col_dot(m.i, col_cross(m.j, m.k));
}

bool col_matrix_inverse(const ColMatrix& m, ColMatrix& out) {
  const float det = col_matrix_determinant(m);
  // A zero or non-finite determinant is refused before dividing, so out is never written with
  // infinities.
  if (det == 0.0f || !std::isfinite(det)) return false;
  const float s = 1.0f / det;
  // Rows of the adjugate are the cofactors of the columns of m.
  const ColVector& a = m.i;
  const ColVector& b = m.j;
  const ColVector& c = m.k;
  // Taken by columns, out holds (j x k), (k x i) and (i x j), each times 1 / det. Row i of m
  // dotted with these gives det, 0 and 0, scaled to 1, 0 and 0.
  out.i = ColVector{b.y * c.z - b.z * c.y, a.z * c.y - a.y * c.z, a.y * b.z - a.z * b.y} * s;
  out.j = ColVector{b.z * c.x - b.x * c.z, a.x * c.z - a.z * c.x, a.z * b.x - a.x * b.z} * s;
  out.k = ColVector{b.x * c.y - b.y * c.x, a.y * c.x - a.x * c.y, a.x * b.y - a.y * b.x} * s;
  return true;
}

bool col_matrix_rotation(const ColMatrix& m, ColMatrix& out) {
  ColMatrix r = m;
  // Normalizes a copy, so out stays unchanged even when an early row succeeds and a later one
  // fails.
  if (!col_try_normalize(r.i) || !col_try_normalize(r.j) || !col_try_normalize(r.k)) return false;
  out = r;
  return true;
}
