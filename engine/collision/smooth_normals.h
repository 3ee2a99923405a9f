// Smooth vertex normals: every vertex gets the normalised sum of the unit
// normals of the triangles around its position, and vertices at the same place
// (within 1e-6 on each axis) share one normal, so seams still shade smoothly.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"

// Positions closer than this on every axis are one position.
constexpr float kColSamePosition = 1e-6f;

// Orders positions axis by axis, treating differences within kColSamePosition
// as equal.
struct ColVertexLess {
  bool operator()(const ColVector& a, const ColVector& b) const;
};

// Vertex number of corner c of triangle t, corners taken last first: corner 0
// is indices[3t + 2], corner 2 is indices[3t].
int32_t col_triangle_corner(int32_t t, int32_t c, const uint16_t* indices);

// Writes x y z normals for every vertex of one surface. Indices are unsigned,
// so a surface may hold all 65 536 vertices its 16-bit numbers reach; an index
// past the vertex count is a program error. Triangles without area add nothing
// and a position no triangle adds to gets (0, 0, 0).
void mesh_smooth_normals(int32_t triangle_count, int32_t vertex_count, const uint16_t* indices,
                         const float* coordinates, float* normals_out);
