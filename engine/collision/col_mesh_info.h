// The triangles and vertices of a mesh gathered surface by surface, from which
// a mesh collider is built.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/collision/col_records.h"

struct ColMeshInfo {
  std::vector<ColTriangle> triangles;
  std::vector<ColVector> vertices;
};

ColMeshInfo* col_meshinfo_new();

// Appends one ColTriangle per triangle (surface = the surface argument, v0..v2 =
// the three indices, index = its position in this call from 0), then one vertex
// per x y z triple. Indices are taken as they are: a caller adding several
// surfaces offsets each surface's indices by the vertices added before it.
// Indices are unsigned, so a surface may use all 65 536 of its 16-bit vertex
// numbers; callers whose offset indices outgrow 16 bits pass 32-bit ones.
void col_meshinfo_add_surface(ColMeshInfo* info, int32_t triangle_count, int32_t vertex_count, const uint16_t* indices,
                              const float* coordinates, int32_t surface);
void col_meshinfo_add_surface(ColMeshInfo* info, int32_t triangle_count, int32_t vertex_count, const uint32_t* indices,
                              const float* coordinates, int32_t surface);

void col_meshinfo_free(ColMeshInfo* info);
