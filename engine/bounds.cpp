// Box and sphere helpers.
#include "engine/bounds.h"

#include <algorithm>

// Each axis is ordered on its own, so the corners may come in any order: (3, -1, 0) and (1, 2, 0)
// give min 1, -1, 0 and max 3, 2, 0.
void BoxMinMax(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x, float& min_y, float& min_z,
               float& max_x, float& max_y, float& max_z) {
  min_x = std::min(x1, x2);
  min_y = std::min(y1, y2);
  min_z = std::min(z1, z2);
  max_x = std::max(x1, x2);
  max_y = std::max(y1, y2);
  max_z = std::max(z1, z2);
}

void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z, float& max_x, float& max_y, float& max_z) {
  min_x = std::min({x0, x1, x2});
  min_y = std::min({y0, y1, y2});
  min_z = std::min({z0, z1, z2});
  max_x = std::max({x0, x1, x2});
  max_y = std::max({y0, y1, y2});
  max_z = std::max({z0, z1, z2});
}

int BoxesOverlap(float min1_x, float min1_y, float min1_z, float max1_x, float max1_y, float max1_z, float min2_x,
                 float min2_y, float min2_z, float max2_x, float max2_y, float max2_z) {
  // Two intervals meet when each one's maximum reaches the other's minimum, so x ranges 0..1 and
  // 1..2 give 1 >= 1 and 2 >= 0.
  const bool x = max1_x >= min2_x && max2_x >= min1_x;
  const bool y = max1_y >= min2_y && max2_y >= min1_y;
  const bool z = max1_z >= min2_z && max2_z >= min1_z;
  return (x && y && z) ? 1 : 0;
}

namespace {
// The squared distance from centre to lo..hi on one axis, 0 inside: centre 5 against 0..3 gives 4.
float AxisGap(float centre, float lo, float hi) {
  if (centre < lo) return (centre - lo) * (centre - lo);
  if (centre > hi) return (centre - hi) * (centre - hi);
  return 0.0f;
}
}  // namespace

int SphereBoxOverlap(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z, float centre_x,
                     float centre_y, float centre_z, float radius) {
  // The summed gaps are the squared distance to the box's nearest point, compared with the squared
  // radius so no root is taken; centre (5, 0, 0), box 0..3, radius 2 gives 4 <= 4, so 1. A
  // negative radius acts as its magnitude.
  const float d = AxisGap(centre_x, min_x, max_x) + AxisGap(centre_y, min_y, max_y) + AxisGap(centre_z, min_z, max_z);
  return d <= radius * radius ? 1 : 0;
}
