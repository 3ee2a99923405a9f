// Smooth vertex normals (see smooth_normals.h).
#include "engine/collision/smooth_normals.h"

#include <cmath>
#include <map>

#include "engine/collision/col_math.h"
#include "platform/core/program_error.h"

namespace {
ColVector PositionOf(const float* coordinates, int32_t vertex) {
  const float* xyz = coordinates + static_cast<size_t>(vertex) * 3;
  return {xyz[0], xyz[1], xyz[2]};
}

void CheckInput(int32_t triangle_count, int32_t vertex_count, const uint16_t* indices, const float* coordinates,
                const float* normals_out) {
  // A null list is accepted only when its count is zero. Every index of every triangle must be
  // below vertex_count.
  if (triangle_count < 0 || vertex_count < 0) ProgramError("Collision kit: negative triangle or vertex count");
  if (triangle_count > 0) col_require(indices, "index list");
  if (vertex_count > 0) {
    col_require(coordinates, "coordinate list");
    col_require(normals_out, "normal list");
  }
  const size_t index_count = static_cast<size_t>(triangle_count) * 3;
  for (size_t i = 0; i < index_count; ++i) {
    if (indices[i] >= vertex_count) ProgramError("Collision kit: triangle vertex number out of range");
  }
}
}  // namespace

bool ColVertexLess::operator()(const ColVector& a, const ColVector& b) const {
  // An axis decides the order only when the two values differ by more than kColSamePosition;
  // otherwise the next axis decides. Positions close on all three axes compare equal.
  if (std::fabs(a.x - b.x) > kColSamePosition) return a.x < b.x;
  if (std::fabs(a.y - b.y) > kColSamePosition) return a.y < b.y;
  if (std::fabs(a.z - b.z) > kColSamePosition) return a.z < b.z;
  return false;
}

int32_t col_triangle_corner(int32_t t, int32_t c, const uint16_t* indices) {
  // Reverses the corner order within a triangle: c 0, 1 and 2 read offsets 2, 1 and 0.
  return indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(2 - c)];
}

void mesh_smooth_normals(int32_t triangle_count, int32_t vertex_count, const uint16_t* indices,
                         const float* coordinates, float* normals_out) {
  CheckInput(triangle_count, vertex_count, indices, coordinates, normals_out);
  std::map<ColVector, ColVector, ColVertexLess> sums;
  for (int32_t t = 0; t < triangle_count; ++t) {
    const uint16_t* corner = indices + static_cast<size_t>(t) * 3;
    const ColVector p0 = PositionOf(coordinates, corner[0]);
    const ColVector p1 = PositionOf(coordinates, corner[1]);
    const ColVector p2 = PositionOf(coordinates, corner[2]);
    // The cross product of two consecutive edges, which points the same way as (p1 - p0) x (p2 -
    // p0).
    ColVector n = col_cross(p1 - p0, p2 - p1);
    // Without area a triangle has no direction to give; its NaN would spread
    // to every vertex sharing a position with it.
    if (!col_try_normalize(n)) continue;
    for (int32_t c = 0; c < 3; ++c) {
      // The sum is keyed by position, not by vertex number, so vertices at the same place add into
      // one shared sum.
      ColVector& sum = sums[PositionOf(coordinates, col_triangle_corner(t, c, indices))];
      sum = sum + n;
    }
  }
  for (int32_t j = 0; j < vertex_count; ++j) {
    // Each vertex looks up its own position, so it gets the sum of every triangle with a corner at
    // that place.
    const ColVector sum = sums[PositionOf(coordinates, j)];
    // Example: sum (0, 3, 4) gives inverse 0.2 and normal (0, 0.6, 0.8); a zero sum makes the
    // inverse infinite.
    const float inverse = 1.0f / std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    // Zero sums (untouched positions, normals that cancel) stay (0, 0, 0).
    const ColVector normal = std::isfinite(inverse) ? sum * inverse : ColVector{};
    float* out = normals_out + static_cast<size_t>(j) * 3;
    out[0] = normal.x;
    out[1] = normal.y;
    out[2] = normal.z;
  }
}
