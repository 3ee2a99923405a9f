// Gathering a mesh's surfaces for a collider build (see col_mesh_info.h).
#include "engine/collision/col_mesh_info.h"

#include <limits>

#include "platform/core/program_error.h"

namespace {
// A single body serves the 16-bit and 32-bit index lists.
template <typename Index>
void AddSurface(ColMeshInfo* info, int32_t triangle_count, int32_t vertex_count, const Index* indices,
                const float* coordinates, int32_t surface) {
  col_require(info, "mesh info");
  // Negative counts stop here, before they are cast to size_t for the reservations.
  if (triangle_count < 0 || vertex_count < 0) ProgramError("Collision kit: negative triangle or vertex count");
  // The pointers are required only when there is something to read. A zero count accepts a null
  // list.
  if (triangle_count > 0) col_require(indices, "index list");
  if (vertex_count > 0) col_require(coordinates, "coordinate list");
  // The largest int32 value, unused by the 16-bit instantiation, whose check is compiled out.
  [[maybe_unused]] constexpr uint32_t kLargest = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
  // Reserves on top of the current size, since each surface appends to what earlier calls added.
  info->triangles.reserve(info->triangles.size() + static_cast<size_t>(triangle_count));
  for (int32_t t = 0; t < triangle_count; ++t) {
    const Index* corner = indices + static_cast<size_t>(t) * 3;
    // Only 32-bit indices can exceed the int32 vertex numbers. A 16-bit index is at most 65 535,
    // so no check is needed.
    if constexpr (sizeof(Index) >= sizeof(int32_t)) {
      if (corner[0] > kLargest || corner[1] > kLargest || corner[2] > kLargest) {
        ProgramError("Collision kit: vertex number out of range");
      }
    }
    // The last field is t, the triangle's position within this call, not within the whole info.
    info->triangles.push_back(ColTriangle{surface, static_cast<int32_t>(corner[0]), static_cast<int32_t>(corner[1]),
                                          static_cast<int32_t>(corner[2]), t});
  }
  info->vertices.reserve(info->vertices.size() + static_cast<size_t>(vertex_count));
  for (int32_t v = 0; v < vertex_count; ++v) {
    const float* xyz = coordinates + static_cast<size_t>(v) * 3;
    info->vertices.push_back(ColVector{xyz[0], xyz[1], xyz[2]});
  }
}
}  // namespace

// The caller owns the result and releases it with col_meshinfo_free.
ColMeshInfo* col_meshinfo_new() {
  return new ColMeshInfo;
}

void col_meshinfo_add_surface(ColMeshInfo* info, int32_t triangle_count, int32_t vertex_count, const uint16_t* indices,
                              const float* coordinates, int32_t surface) {
  AddSurface(info, triangle_count, vertex_count, indices, coordinates, surface);
}

void col_meshinfo_add_surface(ColMeshInfo* info, int32_t triangle_count, int32_t vertex_count, const uint32_t* indices,
                              const float* coordinates, int32_t surface) {
  AddSurface(info, triangle_count, vertex_count, indices, coordinates, surface);
}

// Deleting a null pointer does nothing.
void col_meshinfo_free(ColMeshInfo* info) {
  delete info;
}
