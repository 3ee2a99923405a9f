// Helpers for the collision kit's tests (see collision_support.h).
#include "collision/collision_support.h"

#include <cmath>

// Flattens the vertices to three floats each and the triangles to 32-bit corner numbers. It hands
// them to a fresh mesh info as one surface and builds the collider from it. The result is owned by
// a ColliderPtr, which releases it through col_collider_free.
ColliderPtr MakeCollider(const std::vector<ColVector>& vertices, const std::vector<Corners>& triangles,
                         int32_t surface) {
  std::vector<float> coordinates;
  // Vertex n lands at coordinates 3n to 3n+2, so the corner numbers in `triangles` index the
  // flattened list directly.
  for (const ColVector& v : vertices) coordinates.insert(coordinates.end(), {v.x, v.y, v.z});
  std::vector<uint32_t> indices;
  for (const Corners& t : triangles) indices.insert(indices.end(), t.begin(), t.end());
  ColMeshInfo* info = col_meshinfo_new();
  col_meshinfo_add_surface(info, static_cast<int32_t>(triangles.size()), static_cast<int32_t>(vertices.size()),
                           indices.data(), coordinates.data(), surface);
  ColliderPtr collider(col_collider_build(info));
  // The info is freed only after col_collider_build has read it.
  col_meshinfo_free(info);
  return collider;
}

// No vertex is shared between triangles: the second triangle, for example, gets corners {3, 4, 5}.
ColliderPtr MakeSoup(const std::vector<std::array<ColVector, 3>>& triangles) {
  std::vector<ColVector> vertices;
  std::vector<Corners> corners;
  for (const auto& t : triangles) {
    // `first` is the vertex count before this triangle's three corners are appended.
    const auto first = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), t.begin(), t.end());
    corners.push_back({first, first + 1, first + 2});
  }
  return MakeCollider(vertices, corners);
}

ColTransform MakeTransform(float ax, float ay, float az, const ColVector& scale, const ColVector& translation) {
  const ColMatrix rx{{1, 0, 0}, {0, std::cos(ax), std::sin(ax)}, {0, -std::sin(ax), std::cos(ax)}};
  const ColMatrix ry{{std::cos(ay), 0, -std::sin(ay)}, {0, 1, 0}, {std::sin(ay), 0, std::cos(ay)}};
  const ColMatrix rz{{std::cos(az), std::sin(az), 0}, {-std::sin(az), std::cos(az), 0}, {0, 0, 1}};
  const ColMatrix s{{scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}};
  // The matrix is s times rx times ry times rz, and the translation is kept apart. With all angles
  // zero, every rotation is the identity and the matrix is just the diagonal scale.
  return {col_matrix_multiply(col_matrix_multiply(col_matrix_multiply(s, rx), ry), rz), translation};
}

ColliderPtr BoxAsMesh(const ColBox& box) {
  std::vector<ColVector> vertices;
  // Corners are numbered 0 to 7, so the corner numbers in each kColBoxFaces entry index this list
  // directly.
  for (int32_t c = 0; c < 8; ++c) vertices.push_back(col_box_corner(box, c));
  std::vector<Corners> triangles;
  for (const auto& face : kColBoxFaces) {
    const auto c = [&](int e) { return static_cast<uint32_t>(face[e]); };
    // Each four-corner face is split along its 0-2 diagonal into (0, 1, 2) and (0, 2, 3).
    triangles.push_back({c(0), c(1), c(2)});
    triangles.push_back({c(0), c(2), c(3)});
  }
  return MakeCollider(vertices, triangles);
}

BruteForce SweepEveryTriangle(const MeshCollider& collider, const ColLine& line, float radius,
                              const ColTransform& transform) {
  BruteForce result;
  for (size_t n = 0; n < collider.triangles.size(); ++n) {
    const ColTriangle& t = collider.triangles[n];
    ColHit own;
    // The triangle's corners are moved by `transform` before the test, so the hit is in the
    // transformed space.
    if (!col_triangle_collide(own, line, radius, col_transform_point(transform, collider.vertices[t.v0]),
                              col_transform_point(transform, collider.vertices[t.v1]),
                              col_transform_point(transform, collider.vertices[t.v2]))) {
      continue;
    }
    // A strictly earlier hit clears the list and a tie is appended. For example, times 0.5, 0.3,
    // 0.3 leave the two triangles at 0.3, with the normal of the last one.
    if (result.hit && own.time > result.time) continue;
    if (!result.hit || own.time < result.time) result.earliest.clear();
    result.hit = true;
    result.time = own.time;
    result.normal = own.normal;
    // The triangle's `index` member is recorded, not its position `n` in collider.triangles.
    result.earliest.push_back(t.index);
  }
  return result;
}
