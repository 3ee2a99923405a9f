// TColTree: builds a mesh's collision-kit collider from its surfaces on demand
// and frees it when the mesh's geometry changes or the last holder goes.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/collision/col_mesh_info.h"
#include "engine/collision/mesh_collider.h"
#include "engine/mesh.h"

TColTree::~TColTree() {
  Delete();
}

int TColTree::Delete() {
  if (c_col_tree != nullptr) col_collider_free(c_col_tree);
  c_col_tree = nullptr;
  return 0;
}

namespace {

// One surface's triangles for the kit: raised by the vertices of the surfaces
// before it (32-bit, so a large multi-surface mesh keeps naming the right
// vertices), with the first and third index swapped so that front faces stay
// in front once z is turned back.
std::vector<uint32_t> KitIndices(const TSurface& surf, int32_t offset) {
  std::vector<uint32_t> indices(surf.tris.begin(), surf.tris.begin() + static_cast<size_t>(surf.no_tris) * 3);
  for (auto& index : indices) index += static_cast<uint32_t>(offset);
  for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t], indices[t + 2]);
  return indices;
}

std::vector<float> KitCoordinates(const TSurface& surf) {
  std::vector<float> coords(surf.vert_coords.begin(),
                            surf.vert_coords.begin() + static_cast<size_t>(surf.no_verts) * 3);
  for (size_t v = 2; v < coords.size(); v += 3) coords[v] = -coords[v];
  return coords;
}

}  // namespace

int TColTree::TreeCheck(const TMesh& mesh) {
  if (reset_col_tree == 1) {
    Delete();
    reset_col_tree = 0;
  }
  if (c_col_tree != nullptr) return 0;

  ColMeshInfo* const info = col_meshinfo_new();
  int32_t offset = 0;
  for (int s = 1; s <= mesh.CountSurfaces(); ++s) {
    const auto surf = mesh.GetSurface(s);
    if (!surf || surf->no_tris == 0 || surf->no_verts == 0) continue;
    const auto indices = KitIndices(*surf, offset);
    const auto coords = KitCoordinates(*surf);
    col_meshinfo_add_surface(info, surf->no_tris, surf->no_verts, indices.data(), coords.data(), s);
    offset += surf->no_verts;
  }
  c_col_tree = col_collider_build(info);
  col_meshinfo_free(info);
  return 0;
}
