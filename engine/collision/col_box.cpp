// Axis-aligned boxes of the collision kit (see col_box.h).
#include "engine/collision/col_box.h"

#include <cmath>

#include "engine/collision/col_math.h"

namespace {
bool HasNan(const ColVector& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}
}  // namespace

void col_box_extend(ColBox& box, const ColVector& p) {
  if (p.x < box.min.x) box.min.x = p.x;
  if (p.y < box.min.y) box.min.y = p.y;
  if (p.z < box.min.z) box.min.z = p.z;
  if (p.x > box.max.x) box.max.x = p.x;
  if (p.y > box.max.y) box.max.y = p.y;
  if (p.z > box.max.z) box.max.z = p.z;
}

ColVector col_box_corner(const ColBox& box, int32_t c) {
  return {(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y, (c & 4) ? box.max.z : box.min.z};
}

bool col_boxes_overlap(const ColBox& a, const ColBox& b) {
  // Written as plain comparisons so that any NaN makes the answer false.
  return a.max.x >= b.min.x && b.max.x >= a.min.x && a.max.y >= b.min.y && b.max.y >= a.min.y && a.max.z >= b.min.z &&
         b.max.z >= a.min.z;
}

bool col_box_has_nan(const ColBox& box) {
  return HasNan(box.min) || HasNan(box.max);
}

ColBox col_box_transformed(const ColBox& box, const ColTransform& t) {
  const ColVector first = col_transform_point(t, col_box_corner(box, 0));
  ColBox out{first, first};
  for (int32_t c = 1; c < 8; ++c) {
    const ColVector corner = col_transform_point(t, col_box_corner(box, c));
    // A NaN corner would be skipped by the widening comparisons and leave a
    // box that looks sound; keep the NaN so the caller sees it.
    if (HasNan(corner)) out.min = corner;
    col_box_extend(out, corner);
  }
  return out;
}
