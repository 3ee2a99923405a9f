// TMesh: creation, copying and merging, whole-mesh edits, surface lookup,
// bounds, the blending test and loading. The primitives are in
// mesh_primitives.cpp, the drawing in mesh_draw.cpp.
#include "engine/mesh.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/bone.h"
#include "engine/collision/mesh_collider.h"
#include "engine/collision/smooth_normals.h"
#include "engine/engine_error.h"
#include "engine/entity_copy.h"
#include "engine/model.h"
#include "platform/desktop/file_system.h"

TMesh::TMesh() {
  // mat_sp starts as the identity because a new TMatrix is all zeros.
  mat_sp.LoadIdentity();
}

void TMesh::GeometryChanged() {
  // Bounds are only marked stale here, and GetBounds recomputes them on next use; the collision
  // tree is flagged the same way, and copies made by CopyEntity share that tree.
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
}

void TMesh::Enter(const std::shared_ptr<TEntity>& e, const std::shared_ptr<TEntity>& parent) {
  EnterWorld(e, parent);
}

std::shared_ptr<TMesh> TMesh::CreateMesh(const std::shared_ptr<TEntity>& parent) {
  auto mesh = std::make_shared<TMesh>();
  mesh->class_name = "Mesh";
  Enter(mesh, parent);
  return mesh;
}

// ---------------------------------------------------------------------------
// Copying and merging

void TMesh::CopyMeshFieldsTo(TMesh& c) const {
  c.auto_fade = auto_fade;
  c.fade_near = fade_near;
  c.fade_far = fade_far;
  // The brush is copied so the copy can be painted alone, while surf_list and col_tree below are
  // shared, so geometry edits reach both meshes.
  c.brush = brush ? brush->Copy() : std::make_shared<TBrush>();
  c.anim = anim;
  c.anim_render = anim_render;
  c.anim_mode = anim_mode;
  c.anim_time = anim_time;
  c.anim_speed = anim_speed;
  c.anim_seq = anim_seq;
  c.anim_trans = anim_trans;
  c.anim_dir = anim_dir;
  c.anim_seqs_first = anim_seqs_first;
  c.anim_seqs_last = anim_seqs_last;
  c.no_seqs = no_seqs;
  c.anim_update = anim_update;
  c.min_x = min_x;
  c.min_y = min_y;
  c.min_z = min_z;
  c.max_x = max_x;
  c.max_y = max_y;
  c.max_z = max_z;
  c.no_surfs = no_surfs;
  c.surf_list = surf_list;
  c.col_tree = col_tree;
  c.reset_bounds = reset_bounds;
  c.mat_sp = mat_sp;
  // The copy animates on its own coordinates.
  c.anim_surf_list.clear();
  for (const auto& s : anim_surf_list) {
    if (!s) continue;
    auto own = s->Copy();
    // reset_vbo -1 sets every flag bit, so each buffer of the new surface is built afresh.
    own->reset_vbo = -1;
    c.anim_surf_list.push_back(own);
  }
}

std::shared_ptr<TEntity> TMesh::CopyEntity(const std::shared_ptr<TEntity>& parent) {
  auto copy = std::make_shared<TMesh>();
  CopyMeshFieldsTo(*copy);
  CopyEntityBase(*this, copy, parent);
  // The bone list is rebuilt from the copy's own child tree, so it names the copy's bones rather
  // than the source's.
  copy->bones.clear();
  copy->no_bones = 0;
  CopyBonesList(*copy, copy->bones, copy->no_bones);
  return copy;
}

void TMesh::CopyBonesList(const TEntity& entity, std::vector<std::shared_ptr<TBone>>& out, int32_t& count) {
  // Depth-first: a bone is listed before its own descendants, and non-bone children are still
  // searched.
  for (const auto& child : entity.child_list.ToArray()) {
    if (!child) continue;
    if (auto bone = std::dynamic_pointer_cast<TBone>(child)) {
      ++count;
      out.push_back(bone);
    }
    CopyBonesList(*child, out, count);
  }
}

void TMesh::AnimatePose(float t, int first, int last) {
  TAnimation::AnimateMesh(*this, t, first, last);
}

std::shared_ptr<TMesh> TMesh::CopyMesh(const std::shared_ptr<TEntity>& parent) {
  // Unlike CopyEntity, the new mesh gets its own surfaces, built vertex by vertex through AddMesh,
  // and no animation or bones.
  auto mesh = CreateMesh(parent);
  AddMesh(mesh);
  return mesh;
}

namespace {

void AppendVertices(const TSurface& from, TSurface& to) {
  for (int v = 0; v < from.no_verts; ++v) {
    const int n = to.AddVertex(from.VertexX(v), from.VertexY(v), from.VertexZ(v));
    to.VertexColor(n, from.VertexRed(v), from.VertexGreen(v), from.VertexBlue(v), from.VertexAlpha(v));
    to.VertexNormal(n, from.VertexNX(v), from.VertexNY(v), from.VertexNZ(v));
    to.VertexTexCoords(n, from.VertexU(v, 0), from.VertexV(v, 0), 0.0f, 0);
    to.VertexTexCoords(n, from.VertexU(v, 1), from.VertexV(v, 1), 0.0f, 1);
  }
}

void AppendTriangles(const TSurface& from, TSurface& to, int offset) {
  for (int t = 0; t < from.no_tris; ++t) {
    to.AddTriangle(from.TriangleVertex(t, 0) + offset, from.TriangleVertex(t, 1) + offset,
                   from.TriangleVertex(t, 2) + offset);
  }
}

}  // namespace

int TMesh::AddMesh(const std::shared_ptr<TMesh>& target) {
  TMesh& dest = Need(target, "AddMesh");
  // A mesh added into itself (or a copy sharing its surfaces) must not walk
  // the surfaces it is growing.
  const SurfaceList sources = *surf_list;
  for (const auto& sp : sources) {
    if (!sp) continue;
    const TSurface& s = *sp;
    // Surfaces with no vertices and no triangles are skipped, so they never create an empty
    // surface in the target.
    if (s.no_verts == 0 && s.no_tris == 0) continue;
    std::shared_ptr<TSurface> match;
    for (const auto& candidate : *dest.surf_list) {
      // The first target surface with an equal brush takes the geometry; surfaces whose brushes
      // differ stay apart.
      if (candidate && TBrush::CompareBrushes(candidate->brush, s.brush) == 1) {
        match = candidate;
        break;
      }
    }
    if (match) {
      // The offset is read before appending: if the match holds 10 vertices, a source triangle (0,
      // 1, 2) is added as (10, 11, 12).
      const int offset = match->no_verts;
      // Appending to the very surface we read from would read what it writes.
      if (match.get() == &s) {
        const auto snapshot = s.Copy();
        AppendVertices(*snapshot, *match);
        AppendTriangles(*snapshot, *match, offset);
      } else {
        AppendVertices(s, *match);
        AppendTriangles(s, *match, offset);
      }
      match->reset_vbo = -1;
    } else {
      // With no matching brush, a new surface is made without a brush and then given a copy of the
      // source's.
      auto fresh = dest.CreateSurface(nullptr);
      AppendVertices(s, *fresh);
      AppendTriangles(s, *fresh, 0);
      if (s.brush) fresh->brush = s.brush->Copy();
      fresh->reset_vbo = -1;
    }
  }
  // Only the target is flagged, since only its surfaces grew.
  dest.GeometryChanged();
  return 0;
}

// ---------------------------------------------------------------------------
// Whole-mesh edits

int TMesh::FlipMesh() {
  for (const auto& s : *surf_list) {
    if (!s) continue;
    // Swapping the first and third index reverses each triangle's winding, and with the normals
    // negated the faces turn inside out consistently; bounds do not change, so only the collision
    // tree is flagged.
    for (int t = 0; t < s->no_tris; ++t) std::swap(s->tris[t * 3], s->tris[t * 3 + 2]);
    for (int v = 0; v < s->no_verts * 3; ++v) s->vert_norm[v] = -s->vert_norm[v];
    s->reset_vbo |= kVboNormals | kVboTriangles;
  }
  col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::PaintMesh(const std::shared_ptr<TBrush>& b) {
  const TBrush& from = Need(b, "PaintMesh");
  for (const auto& s : *surf_list) {
    if (!s) continue;
    // A surface without a brush gets a fresh one before painting; the mesh's own brush is not
    // touched.
    if (!s->brush) s->brush = std::make_shared<TBrush>();
    s->brush->PaintFrom(from);
  }
  return 0;
}

namespace {
// The factor a normal component takes when its axis is stretched from `from`
// to `to`; an axis of no size (flat mesh or zero target) keeps its normals.
float NormalFactor(float from, float to) {
  // Normals scale by the inverse of the stretch so they stay perpendicular to the faces: width 2
  // fitted to 4 gives 0.5. They are not renormalised.
  if (from == 0.0f || to == 0.0f) return 1.0f;
  return from / to;
}
}  // namespace

int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
  if (uniform == 1) {
    const float w = MeshWidth(), h = MeshHeight(), d = MeshDepth();
    const float rx = w / width, ry = h / height, rz = d / depth;
    // The axis whose mesh size is largest relative to the box fixes the scale, and the other two
    // box sizes shrink and centre to the mesh's proportions. Example: a 4 by 2 by 2 mesh into a 2
    // by 2 by 2 box gives rx 2, ry and rz 1, so height and depth become 1 and y and z move in by
    // 0.5.
    if (rx >= ry && rx >= rz) {
      const float nh = h / rx, nd = d / rx;
      y += (height - nh) / 2.0f;
      z += (depth - nd) / 2.0f;
      height = nh;
      depth = nd;
    } else if (ry > rz) {
      const float nw = w / ry, nd = d / ry;
      x += (width - nw) / 2.0f;
      z += (depth - nd) / 2.0f;
      width = nw;
      depth = nd;
    } else {
      const float nw = w / rz, nh = h / rz;
      x += (width - nw) / 2.0f;
      y += (height - nh) / 2.0f;
      width = nw;
      height = nh;
    }
  }
  const float w0 = MeshWidth(), h0 = MeshHeight(), d0 = MeshDepth();
  float lo[3] = {1410065408.0f, 1410065408.0f, 1410065408.0f};
  float hi[3] = {-1410065408.0f, -1410065408.0f, -1410065408.0f};
  for (const auto& s : *surf_list) {
    if (!s) continue;
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
  }
  const float origin[3] = {x, y, z};
  const float size[3] = {width, height, depth};
  const float nf[3] = {NormalFactor(w0, width), NormalFactor(h0, height), NormalFactor(d0, depth)};
  for (const auto& s : *surf_list) {
    if (!s) continue;
    for (int v = 0; v < s->no_verts; ++v) {
      const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      float q[3];
      for (int a = 0; a < 3; ++a) {
        const float span = hi[a] - lo[a];
        // Vertices map linearly from their own range into the box: x from -1 to 3 fitted at 0 with
        // width 8 puts x = 1 at 4. An axis spanning under 0.0001 puts every vertex at the box's
        // origin on that axis.
        const float f = std::fabs(span) < 0.0001f ? 0.0f : (p[a] - lo[a]) / span;
        q[a] = origin[a] + size[a] * f;
      }
      s->VertexCoords(v, q[0], q[1], q[2]);
      s->VertexNormal(v, s->VertexNX(v) * nf[0], s->VertexNY(v) * nf[1], s->VertexNZ(v) * nf[2]);
    }
    s->reset_vbo |= kVboPositions | kVboNormals;
  }
  GeometryChanged();
  return 0;
}

int TMesh::ScaleMesh(float sx_, float sy_, float sz_) {
  for (const auto& s : *surf_list) {
    if (!s) continue;
    for (int v = 0; v < s->no_verts; ++v) {
      s->vert_coords[v * 3] *= sx_;
      s->vert_coords[v * 3 + 1] *= sy_;
      s->vert_coords[v * 3 + 2] *= sz_;
    }
    s->reset_vbo |= kVboPositions;
  }
  GeometryChanged();
  return 0;
}

namespace {
// p x M over the stored arrays: positions with the translation row, normals without.
void TransformSurface(TSurface& s, const TMatrix& m) {
  // Points are treated as row vectors: grid[i] is the image of basis axis i, and grid[3] is added
  // as the translation.
  const auto& g = m.grid;
  for (int v = 0; v < s.no_verts; ++v) {
    float* p = &s.vert_coords[static_cast<size_t>(v) * 3];
    const float x = p[0], y = p[1], z = p[2];
    p[0] = x * g[0][0] + y * g[1][0] + z * g[2][0] + g[3][0];
    p[1] = x * g[0][1] + y * g[1][1] + z * g[2][1] + g[3][1];
    p[2] = x * g[0][2] + y * g[1][2] + z * g[2][2] + g[3][2];
    float* n = &s.vert_norm[static_cast<size_t>(v) * 3];
    const float nx = n[0], ny = n[1], nz = n[2];
    // Normals take the 3x3 part only and are not renormalised, so a scaling matrix changes their
    // length.
    n[0] = nx * g[0][0] + ny * g[1][0] + nz * g[2][0];
    n[1] = nx * g[0][1] + ny * g[1][1] + nz * g[2][1];
    n[2] = nx * g[0][2] + ny * g[1][2] + nz * g[2][2];
  }
  s.reset_vbo |= kVboPositions | kVboNormals;
}
}  // namespace

int TMesh::RotateMesh(float pitch, float yaw, float roll) {
  TMatrix m;
  // Identity first, since a new TMatrix is all zeros; TransformMesh then turns the normals along
  // with the positions.
  m.LoadIdentity();
  m.Rotate(-pitch, yaw, roll);
  return TransformMesh(m);
}

int TMesh::PositionMesh(float x, float y, float z) {
  for (const auto& s : *surf_list) {
    if (!s) continue;
    for (int v = 0; v < s->no_verts; ++v) {
      s->vert_coords[v * 3] += x;
      s->vert_coords[v * 3 + 1] += y;
      // Stored z is subtracted because GetBounds reads stored z negated, so this moves min_z and
      // max_z by +z.
      s->vert_coords[v * 3 + 2] -= z;
    }
    s->reset_vbo |= kVboPositions;
  }
  GeometryChanged();
  return 0;
}

int TMesh::TransformMesh(const TMatrix& m) {
  for (const auto& s : *surf_list) {
    if (s) TransformSurface(*s, m);
  }
  GeometryChanged();
  return 0;
}

int TMesh::UpdateNormals() { return UpdateNormalsFrom(0); }

int TMesh::UpdateNormalsFrom(size_t first_surface) {
  // first_surface is a 0-based index into surf_list; surfaces before it keep their normals, and
  // surfaces with no vertices are skipped.
  for (size_t i = first_surface; i < surf_list->size(); ++i) {
    const auto& s = (*surf_list)[i];
    if (!s || s->no_verts == 0) continue;
    mesh_smooth_normals(s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data());
    s->reset_vbo |= kVboNormals;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Surfaces, counts, extents

std::shared_ptr<TSurface> TMesh::CreateSurface(const std::shared_ptr<TBrush>& b) {
  auto surf = std::make_shared<TSurface>();
  // The brush is copied, so later changes to b do not reach the surface; a null brush leaves the
  // surface without one.
  if (b) surf->brush = b->Copy();
  surf_list->push_back(surf);
  no_surfs = static_cast<int32_t>(surf_list->size());
  GeometryChanged();
  return surf;
}

std::shared_ptr<TSurface> TMesh::GetSurface(int index) const {
  // Indices are 1-based: 1 gives the first surface, while 0 or anything past the count gives null.
  if (index < 1 || index > static_cast<int>(surf_list->size())) return nullptr;
  return (*surf_list)[static_cast<size_t>(index - 1)];
}

std::shared_ptr<TSurface> TMesh::FindSurface(const std::shared_ptr<TBrush>& b) const {
  for (const auto& s : *surf_list) {
    // Returns the first surface whose brush compares equal, or null if none does.
    if (s && TBrush::CompareBrushes(s->brush, b) == 1) return s;
  }
  return nullptr;
}

int TMesh::CountVertices() const {
  int n = 0;
  for (const auto& s : *surf_list) n += s ? s->no_verts : 0;
  return n;
}

int TMesh::CountTriangles() const {
  int n = 0;
  for (const auto& s : *surf_list) n += s ? s->no_tris : 0;
  return n;
}

float TMesh::MeshWidth() {
  GetBounds();
  return max_x - min_x;
}
float TMesh::MeshHeight() {
  GetBounds();
  return max_y - min_y;
}
float TMesh::MeshDepth() {
  GetBounds();
  return max_z - min_z;
}

int TMesh::GetBounds() {
  // Runs only when GeometryChanged or a load has set reset_bounds; otherwise the stored box is
  // kept.
  if (reset_bounds != 1) return 0;
  reset_bounds = 0;
  float lo[3] = {1e9f, 1e9f, 1e9f};
  float hi[3] = {-1e9f, -1e9f, -1e9f};
  bool any = false;
  for (const auto& s : *surf_list) {
    if (!s) continue;
    for (int v = 0; v < s->no_verts; ++v) {
      any = true;
      // The stored z is negated, so min_z and max_z run in the opposite z sense from vert_coords.
      const float p[3] = {s->vert_coords[v * 3], s->vert_coords[v * 3 + 1], -s->vert_coords[v * 3 + 2]};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
  }
  if (!any) {
    // Nothing to bound: an empty box at the origin and no radius, so a later
    // vertex still gets its radius computed.
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = 0.0f;
  }
  min_x = lo[0];
  min_y = lo[1];
  min_z = lo[2];
  max_x = hi[0];
  max_y = hi[1];
  max_z = hi[2];
  // A negative cull_radius is kept as it is; otherwise it becomes half the diagonal of a cube
  // whose side is the largest extent: extents 2, 4 and 6 give 3 times the square root of 3, about
  // 5.2.
  if (cull_radius >= 0.0f) {
    const float e = std::max({max_x - min_x, max_y - min_y, max_z - min_z});
    cull_radius = std::sqrt(3.0f) * e / 2.0f;
  }
  return 0;
}

bool BrushNeedsBlending(const TBrush& b) {
  // A brush needs blending for alpha under 1, blend mode 2 or 3, fx bit 32, or an alpha flag on
  // its first texture.
  if (b.alpha < 1.0f || b.blend == 2 || b.blend == 3 || (b.fx & 32) != 0) return true;
  return b.tex[0] && (b.tex[0]->flags & kTexAlpha) != 0;
}

int TMesh::Alpha() {
  // The mesh brush or a nonzero fade_alpha marks every surface for blending; the result is 1 when
  // anything in the mesh needs it.
  bool t = brush && BrushNeedsBlending(*brush);
  for (const auto& s : *surf_list) {
    if (!s) continue;
    s->alpha_enable = 0;
    if (s->brush && BrushNeedsBlending(*s->brush)) t = true;
    if (fade_alpha != 0.0f) t = true;
    if (t) s->alpha_enable = 1;
  }
  return t ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Entity overrides

int TMesh::EntityBlend(int blend) {
  TEntity::EntityBlend(blend);
  // Surface brushes take the same mode, so BrushNeedsBlending sees it per surface; surfaces
  // without a brush are left as they are.
  for (const auto& s : *surf_list) {
    if (s && s->brush) s->brush->blend = blend;
  }
  return 0;
}

int TMesh::BoundingSphereNew(float& x, float& y, float& z, float& radius) const {
  const auto self = std::const_pointer_cast<TEntity>(shared_from_this());
  // The centre of the local bounding box is taken through TFormPoint from this mesh's space, and
  // the result is read back from tformed_x, tformed_y and tformed_z.
  TFormPoint(min_x + (max_x - min_x) / 2.0f, min_y + (max_y - min_y) / 2.0f, min_z + (max_z - min_z) / 2.0f, self,
             nullptr);
  x = tformed_x;
  y = tformed_y;
  z = tformed_z;
  radius = CullRadius();
  return 0;
}

float TMesh::CullRadius() const {
  const float d = std::fabs(cull_radius);
  // The stored radius is made positive and scaled by the largest axis scale: radius 2 with scales
  // 1, 3 and 0.5 gives 6.
  return std::fabs(std::max({d * EntityScaleX(1), d * EntityScaleY(1), d * EntityScaleZ(1)}));
}

int TMesh::FreeEntity() {
  TEntity::FreeEntity();
  // The surfaces stay, since copies may share them; only this mesh's animated surface copies and
  // its bone list are dropped.
  anim_surf_list.clear();
  bones.clear();
  no_bones = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Collapsing and loading

std::shared_ptr<TMesh> TMesh::CollapseChildren(const TEntity& entity, const std::shared_ptr<TMesh>& mesh) {
  for (const auto& child : entity.child_list.ToArray()) {
    if (!child) continue;
    if (auto child_mesh = std::dynamic_pointer_cast<TMesh>(child)) {
      // Each child mesh's vertices are baked through its own mat before being appended, which
      // changes that child's geometry too; non-mesh children are still searched for meshes below.
      child_mesh->TransformMesh(child_mesh->mat);
      child_mesh->AddMesh(mesh);
    }
    CollapseChildren(*child, mesh);
  }
  return mesh;
}

std::shared_ptr<TMesh> TMesh::CollapseAnimMesh(std::shared_ptr<TMesh> mesh) {
  if (!mesh) {
    // A null target makes a new mesh that is not entered into the world; LoadMesh enters it
    // afterwards.
    mesh = std::make_shared<TMesh>();
    mesh->class_name = "Mesh";
    mesh->mat.LoadIdentity();
  }
  // The root is baked through its own mat, like the children, before its surfaces are appended.
  TransformMesh(mat);
  AddMesh(mesh);
  return CollapseChildren(*this, mesh);
}

std::string ModelFileName(const std::string& file) {
  const std::string suffix = ".3ds";
  // Case-sensitive: "tree.3ds" becomes "tree.b3d", while "tree.3DS" is returned unchanged.
  if (file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return file.substr(0, file.size() - suffix.size()) + ".b3d";
  }
  return file;
}

std::shared_ptr<TEntity> TMesh::LoadAnimMesh(const std::string& file, const std::shared_ptr<TEntity>& parent) {
  const std::string name = ModelFileName(file);
  // A missing file gives a cube created without the given parent.
  if (FileType(name) != FileKind::kFile) return CreateCube(nullptr);
  // A model that cannot be read shows as the same stand-in as a missing one.
  const auto loaded = TModel::ReadB3D(name, parent);
  return loaded ? *loaded : CreateCube(nullptr);
}

std::shared_ptr<TEntity> TMesh::LoadMesh(const std::string& file, const std::shared_ptr<TEntity>& parent) {
  // The model loads without a parent; its hierarchy is hidden, collapsed into one new mesh and
  // freed, and only that mesh enters the world under parent.
  const auto loaded = LoadAnimMesh(file, nullptr);
  const auto root = std::dynamic_pointer_cast<TMesh>(loaded);
  std::shared_ptr<TMesh> mesh;
  if (root) {
    root->HideEntity();
    mesh = root->CollapseAnimMesh(nullptr);
    root->FreeEntity();
  } else {
    // A model whose root is not a mesh loads as nothing: an empty mesh.
    mesh = std::make_shared<TMesh>();
  }
  mesh->class_name = "Mesh";
  // The merged mesh is flagged so its bounds are measured from the collapsed geometry on first
  // use.
  mesh->reset_bounds = 1;
  Enter(mesh, parent);
  return mesh;
}
