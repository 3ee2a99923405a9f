// Surface bodies: growth by doubling, vertex and triangle access, buffer
// uploads, copying and the two clean-up operations.
#include "engine/surface.h"

#include <GL/glew.h>

#include "engine/brush.h"
#include "engine/engine_error.h"
#include "platform/display/gl_name_queue.h"

namespace {

// The largest index a uint16_t triangle entry can hold.
constexpr int kMaxIndex = 65535;

// Resizes each per-vertex array to vert_array_size vertices; existing values stay and new slots
// are zero. Bone and weight arrays are not resized here.
void GrowVertexArrays(TSurface& s) {
  const size_t n = static_cast<size_t>(s.vert_array_size);
  s.vert_coords.resize(n * 3, 0.0f);
  s.vert_tex_coords0.resize(n * 2, 0.0f);
  s.vert_tex_coords1.resize(n * 2, 0.0f);
  s.vert_norm.resize(n * 3, 0.0f);
  s.vert_col.resize(n * 4, 0.0f);
}

// Replaces the buffer's whole storage with bytes from data and leaves the buffer bound to target.
void Upload(GLenum target, uint32_t name, int64_t bytes, const void* data) {
  glBindBufferARB(target, name);
  glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
}

}  // namespace

// Each new surface starts with a brush of its own.
TSurface::TSurface() : brush(std::make_shared<TBrush>()) {}

TSurface::~TSurface() {
  FreeVBO();
}

// Orders by alpha_enable alone: 1 when this surface's value is greater, -1 when smaller, 0 when
// equal or when other is null.
int TSurface::Compare(const TSurface* other) const {
  if (!other) return 0;
  if (other->alpha_enable < alpha_enable) return 1;
  if (other->alpha_enable > alpha_enable) return -1;
  return 0;
}

// The copy takes the brush's Copy() instead of sharing the pointer and gets no buffer names:
// vbo_id stays zero and reset_vbo -1, so its first UpdateVBO creates and fills its own buffers.
std::shared_ptr<TSurface> TSurface::Copy() const {
  auto copy = std::make_shared<TSurface>();
  copy->no_verts = no_verts;
  copy->no_tris = no_tris;
  copy->tris = tris;
  copy->vert_coords = vert_coords;
  copy->vert_tex_coords0 = vert_tex_coords0;
  copy->vert_tex_coords1 = vert_tex_coords1;
  copy->vert_norm = vert_norm;
  copy->vert_col = vert_col;
  copy->vert_bone1_no = vert_bone1_no;
  copy->vert_bone2_no = vert_bone2_no;
  copy->vert_bone3_no = vert_bone3_no;
  copy->vert_bone4_no = vert_bone4_no;
  copy->vert_weight1 = vert_weight1;
  copy->vert_weight2 = vert_weight2;
  copy->vert_weight3 = vert_weight3;
  copy->vert_weight4 = vert_weight4;
  copy->vert_array_size = vert_array_size;
  copy->tri_array_size = tri_array_size;
  copy->vmin = vmin;
  copy->vmax = vmax;
  copy->brush = brush ? brush->Copy() : nullptr;
  copy->reset_vbo = -1;
  return copy;
}

// Takes every brush value from b except tex_frame, which is saved first and put back after the
// assignment.
int TSurface::PaintSurface(const std::shared_ptr<TBrush>& b) {
  const TBrush& source = Need(b, "PaintSurface");
  if (!brush) brush = std::make_shared<TBrush>();
  const int32_t frame = brush->tex_frame;
  *brush = source;  // every value and the eight texture references
  brush->tex_frame = frame;
  return 0;
}

// Either part can be cleared alone; reset_vbo becomes -1 even with both flags zero.
// vert_array_size returns to 1, so the next AddVertex regrows the emptied arrays.
int TSurface::ClearSurface(int clear_verts, int clear_tris) {
  if (clear_verts != 0) {
    no_verts = 0;
    vert_coords.clear();
    vert_tex_coords0.clear();
    vert_tex_coords1.clear();
    vert_norm.clear();
    vert_col.clear();
    vert_array_size = 1;
  }
  if (clear_tris != 0) {
    no_tris = 0;
    tris.clear();
    tri_array_size = 1;
  }
  reset_vbo = -1;
  return 0;
}

// Returns the zero-based index. Capacity doubles ahead of the count: from size 1, the first vertex
// makes it 2, the second 4, the fourth 8. reset_vbo is left alone, since BuffersToUpload sees the
// count pass vbo_counts.
int TSurface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
  ++no_verts;
  if (no_verts >= vert_array_size) {
    while (vert_array_size <= no_verts) vert_array_size *= 2;
    GrowVertexArrays(*this);
  }
  const size_t i = static_cast<size_t>(no_verts - 1);
  vert_coords[i * 3] = x;
  vert_coords[i * 3 + 1] = y;
  vert_coords[i * 3 + 2] = -z;
  vert_tex_coords0[i * 2] = u;
  vert_tex_coords0[i * 2 + 1] = v;
  vert_tex_coords1[i * 2] = 0.0f;
  vert_tex_coords1[i * 2 + 1] = 0.0f;
  vert_norm[i * 3] = vert_norm[i * 3 + 1] = vert_norm[i * 3 + 2] = 0.0f;
  for (size_t c = 0; c < 4; ++c) vert_col[i * 4 + c] = 1.0f;
  return no_verts - 1;
}

// Checks only the 16-bit range, not that the vertices exist, and returns the new triangle count
// rather than an index.
int TSurface::AddTriangle(int v0, int v1, int v2) {
  for (const int index : {v0, v1, v2}) {
    if (index < 0 || index > kMaxIndex) {
      EngineError("AddTriangle", "vertex index " + std::to_string(index) + " does not fit in 16 bits");
    }
  }
  ++no_tris;
  if (no_tris >= tri_array_size) {
    while (tri_array_size <= no_tris) tri_array_size *= 2;
    tris.resize(static_cast<size_t>(tri_array_size) * 3, 0);
  }
  const size_t t = static_cast<size_t>(no_tris - 1);
  // Corners are stored last first; TriangleVertex reads them back in the given order.
  tris[t * 3] = static_cast<uint16_t>(v2);
  tris[t * 3 + 1] = static_cast<uint16_t>(v1);
  tris[t * 3 + 2] = static_cast<uint16_t>(v0);
  reset_vbo |= kVboPositions | kVboTexCoords | kVboTriangles;
  return no_tris;
}

// Vertex access checks against the arrays' capacity: inside it, a vertex that
// was never added reads as zeros; outside it is the caller's mistake.
#define NEED_VERTEX(vid, op) NeedIndex(vid, 0, static_cast<int>(vert_coords.size() / 3) - 1, op)

// z is negated as in AddVertex, so VertexZ returns the value given.
int TSurface::VertexCoords(int vid, float x, float y, float z) {
  NEED_VERTEX(vid, "VertexCoords");
  const size_t i = static_cast<size_t>(vid) * 3;
  vert_coords[i] = x;
  vert_coords[i + 1] = y;
  vert_coords[i + 2] = -z;
  reset_vbo |= kVboPositions;
  return 0;
}

int TSurface::VertexColor(int vid, float red, float green, float blue, float alpha) {
  NEED_VERTEX(vid, "VertexColor");
  const size_t i = static_cast<size_t>(vid) * 4;
  // Red, green and blue arrive as 0..255 and are stored as 0..1 (255 becomes 1.0); alpha is stored
  // as given. The colour getters multiply by 255 again.
  vert_col[i] = red / 255.0f;
  vert_col[i + 1] = green / 255.0f;
  vert_col[i + 2] = blue / 255.0f;
  vert_col[i + 3] = alpha;
  reset_vbo |= kVboColours;
  return 0;
}

int TSurface::VertexNormal(int vid, float nx, float ny, float nz) {
  NEED_VERTEX(vid, "VertexNormal");
  const size_t i = static_cast<size_t>(vid) * 3;
  vert_norm[i] = nx;
  vert_norm[i + 1] = ny;
  vert_norm[i + 2] = -nz;
  reset_vbo |= kVboNormals;
  return 0;
}

// A coord_set other than 0 or 1 writes nothing but still marks the texture buffers; w is not
// stored.
int TSurface::VertexTexCoords(int vid, float u, float v, float /*w*/, int coord_set) {
  NEED_VERTEX(vid, "VertexTexCoords");
  const size_t i = static_cast<size_t>(vid) * 2;
  if (coord_set == 0) {
    vert_tex_coords0[i] = u;
    vert_tex_coords0[i + 1] = v;
  } else if (coord_set == 1) {
    vert_tex_coords1[i] = u;
    vert_tex_coords1[i + 1] = v;
  }
  reset_vbo |= kVboTexCoords;
  return 0;
}

float TSurface::VertexX(int vid) const {
  NEED_VERTEX(vid, "VertexX");
  return vert_coords[static_cast<size_t>(vid) * 3];
}
float TSurface::VertexY(int vid) const {
  NEED_VERTEX(vid, "VertexY");
  return vert_coords[static_cast<size_t>(vid) * 3 + 1];
}
float TSurface::VertexZ(int vid) const {
  NEED_VERTEX(vid, "VertexZ");
  return -vert_coords[static_cast<size_t>(vid) * 3 + 2];
}
float TSurface::VertexRed(int vid) const {
  NEED_VERTEX(vid, "VertexRed");
  return vert_col[static_cast<size_t>(vid) * 4] * 255.0f;
}
float TSurface::VertexGreen(int vid) const {
  NEED_VERTEX(vid, "VertexGreen");
  return vert_col[static_cast<size_t>(vid) * 4 + 1] * 255.0f;
}
float TSurface::VertexBlue(int vid) const {
  NEED_VERTEX(vid, "VertexBlue");
  return vert_col[static_cast<size_t>(vid) * 4 + 2] * 255.0f;
}
float TSurface::VertexAlpha(int vid) const {
  NEED_VERTEX(vid, "VertexAlpha");
  return vert_col[static_cast<size_t>(vid) * 4 + 3];
}
float TSurface::VertexNX(int vid) const {
  NEED_VERTEX(vid, "VertexNX");
  return vert_norm[static_cast<size_t>(vid) * 3];
}
float TSurface::VertexNY(int vid) const {
  NEED_VERTEX(vid, "VertexNY");
  return vert_norm[static_cast<size_t>(vid) * 3 + 1];
}
float TSurface::VertexNZ(int vid) const {
  NEED_VERTEX(vid, "VertexNZ");
  return -vert_norm[static_cast<size_t>(vid) * 3 + 2];
}
float TSurface::VertexU(int vid, int coord_set) const {
  NEED_VERTEX(vid, "VertexU");
  if (coord_set == 0) return vert_tex_coords0[static_cast<size_t>(vid) * 2];
  if (coord_set == 1) return vert_tex_coords1[static_cast<size_t>(vid) * 2];
  // Any set other than 0 or 1 reads as 0.
  return 0.0f;
}
float TSurface::VertexV(int vid, int coord_set) const {
  NEED_VERTEX(vid, "VertexV");
  if (coord_set == 0) return vert_tex_coords0[static_cast<size_t>(vid) * 2 + 1];
  if (coord_set == 1) return vert_tex_coords1[static_cast<size_t>(vid) * 2 + 1];
  return 0.0f;
}
// No w is kept, so this is always 0.
float TSurface::VertexW(int /*vid*/, int /*coord_set*/) const {
  return 0.0f;
}

#undef NEED_VERTEX

// The range is the triangle array's capacity, not no_tris. Reading slot 2 - corner undoes the
// reversal in AddTriangle: corner 0 returns the v0 it was given.
int TSurface::TriangleVertex(int tri, int corner) const {
  NeedIndex(tri, 0, static_cast<int>(tris.size() / 3) - 1, "TriangleVertex");
  NeedIndex(corner, 0, 2, "TriangleVertex");
  return tris[static_cast<size_t>(tri) * 3 + static_cast<size_t>(2 - corner)];
}

// An unnormalised normal (p1 - p0) x (p2 - p1) in the caller's z convention. Example: (0,0,0),
// (1,0,0), (1,1,0) give e1 = (1,0,0), e2 = (0,1,0) and (0,0,1).
void TSurface::Face(int tri, float& nx, float& ny, float& nz) const {
  float p[3][3];
  for (int c = 0; c < 3; ++c) {
    const int v = TriangleVertex(tri, c);
    p[c][0] = VertexX(v);
    p[c][1] = VertexY(v);
    p[c][2] = VertexZ(v);
  }
  const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const float e2[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
  nx = e1[1] * e2[2] - e1[2] * e2[1];
  ny = e1[2] * e2[0] - e1[0] * e2[2];
  nz = e1[0] * e2[1] - e1[1] * e2[0];
}

// Each component getter runs the whole Face computation and keeps one value.
float TSurface::TriangleNX(int tri) const {
  float nx, ny, nz;
  Face(tri, nx, ny, nz);
  return nx;
}
float TSurface::TriangleNY(int tri) const {
  float nx, ny, nz;
  Face(tri, nx, ny, nz);
  return ny;
}
float TSurface::TriangleNZ(int tri) const {
  float nx, ny, nz;
  Face(tri, nx, ny, nz);
  return nz;
}

int32_t TSurface::BuffersToUpload() const {
  // Example: after an upload vbo_counts[0] is 4; a fifth vertex makes 4 < 5 and adds kVboPositions
  // with no bit marked.
  int32_t bits = reset_vbo == -1 ? kVboAll : reset_vbo;
  if (vbo_counts[0] < no_verts) bits |= kVboPositions;
  if (vbo_counts[1] < no_verts || vbo_counts[2] < no_verts) bits |= kVboTexCoords;
  if (vbo_counts[3] < no_verts) bits |= kVboNormals;
  if (vbo_counts[4] < no_verts) bits |= kVboColours;
  if (vbo_counts[5] < no_tris) bits |= kVboTriangles;
  return bits;
}

int TSurface::UpdateVBO() {
  if (vbo_id[0] != 0 && vbo_generation != CurrentGLGeneration()) {
    // The context that held the buffers has closed; its names are gone with it.
    vbo_id = {};
  }
  // Names go into the first six slots; cleared counts and reset_vbo -1 make every buffer fill at
  // once.
  if (vbo_id[0] == 0) {
    glGenBuffersARB(6, vbo_id.data());
    vbo_generation = CurrentGLGeneration();
    vbo_counts = {};
    reset_vbo = -1;
  }
  const int32_t bits = BuffersToUpload();
  // Bytes per vertex: 12 for three floats, 8 for two, 16 for four; a triangle is three uint16_t, 6
  // bytes. Only the first no_verts vertices are sent, not the spare capacity.
  const int64_t verts = no_verts;
  if (bits & kVboPositions) {
    Upload(GL_ARRAY_BUFFER_ARB, vbo_id[0], verts * 12, vert_coords.data());
    vbo_counts[0] = no_verts;
  }
  if (bits & kVboTexCoords) {
    Upload(GL_ARRAY_BUFFER_ARB, vbo_id[1], verts * 8, vert_tex_coords0.data());
    Upload(GL_ARRAY_BUFFER_ARB, vbo_id[2], verts * 8, vert_tex_coords1.data());
    vbo_counts[1] = vbo_counts[2] = no_verts;
  }
  if (bits & kVboNormals) {
    Upload(GL_ARRAY_BUFFER_ARB, vbo_id[3], verts * 12, vert_norm.data());
    vbo_counts[3] = no_verts;
  }
  if (bits & kVboColours) {
    Upload(GL_ARRAY_BUFFER_ARB, vbo_id[4], verts * 16, vert_col.data());
    vbo_counts[4] = no_verts;
  }
  if (bits & kVboTriangles) {
    Upload(GL_ELEMENT_ARRAY_BUFFER_ARB, vbo_id[5], static_cast<int64_t>(no_tris) * 6, tris.data());
    vbo_counts[5] = no_tris;
  }
  reset_vbo = 0;
  return 0;
}

// Passes the names on with their generation; zeroing vbo_id makes a second call return at once and
// the next UpdateVBO create new buffers.
int TSurface::FreeVBO() {
  if (vbo_id[0] == 0) return 0;
  FreeGLNames(GLNameKind::kBuffer, vbo_id.data(), 6, vbo_generation);
  vbo_id = {};
  vbo_counts = {};
  return 0;
}

// Rebuilds the triangles without tri; a tri outside 0..no_tris-1 removes nothing but still
// rebuilds. Corners are read and re-added in the caller's order, so the stored reversal is kept.
// Example: removing 1 of three leaves the old 0 and 2 as 0 and 1.
int TSurface::RemoveTri(const std::shared_ptr<TSurface>& surf, int tri) {
  TSurface& s = Need(surf, "RemoveTri");
  std::vector<std::array<int, 3>> kept;
  kept.reserve(static_cast<size_t>(s.no_tris));
  for (int t = 0; t < s.no_tris; ++t) {
    if (t == tri) continue;
    kept.push_back({s.TriangleVertex(t, 0), s.TriangleVertex(t, 1), s.TriangleVertex(t, 2)});
  }
  s.ClearSurface(0, 1);
  for (const auto& k : kept) s.AddTriangle(k[0], k[1], k[2]);
  return 0;
}

// Keeps only vertices some triangle uses, in their old relative order, and renumbers the
// triangles. Example: of vertices 0..3, triangles using 0, 2 and 3 make them 0, 1 and 2 and drop
// vertex 1.
int TSurface::RemoveVerts(const std::shared_ptr<TSurface>& surf) {
  TSurface& s = Need(surf, "RemoveVerts");
  struct Saved {
    float x, y, z, nx, ny, nz, r, g, b, u0, v0, u1, v1;
  };
  // Indices are checked against the arrays' capacity, the same range NEED_VERTEX uses.
  const size_t capacity = s.vert_coords.size() / 3;
  std::vector<char> used(capacity, 0);
  std::vector<Saved> saved(capacity);
  std::vector<std::array<int, 3>> triangles(static_cast<size_t>(s.no_tris));
  for (int t = 0; t < s.no_tris; ++t) {
    for (int c = 0; c < 3; ++c) {
      const int v = s.TriangleVertex(t, c);
      triangles[static_cast<size_t>(t)][static_cast<size_t>(c)] = v;
      NeedIndex(v, 0, static_cast<int>(capacity) - 1, "RemoveVerts");
      if (used[static_cast<size_t>(v)]) continue;
      used[static_cast<size_t>(v)] = 1;
      saved[static_cast<size_t>(v)] =
          Saved{s.VertexX(v),    s.VertexY(v),    s.VertexZ(v),     s.VertexNX(v),   s.VertexNY(v),
                s.VertexNZ(v),   s.VertexRed(v),  s.VertexGreen(v), s.VertexBlue(v), s.VertexU(v, 0),
                s.VertexV(v, 0), s.VertexU(v, 1), s.VertexV(v, 1)};
    }
  }
  s.ClearSurface(1, 1);
  std::vector<int> renumbered(capacity, -1);
  for (size_t v = 0; v < capacity; ++v) {
    if (!used[v]) continue;
    const Saved& a = saved[v];
    // The saved values are in the caller's convention (z not negated, colour 0..255), which
    // AddVertex and VertexColor expect, so they come back unchanged.
    const int n = s.AddVertex(a.x, a.y, a.z);
    s.VertexNormal(n, a.nx, a.ny, a.nz);
    s.VertexColor(n, a.r, a.g, a.b, 1.0f);
    s.VertexTexCoords(n, a.u0, a.v0, 0.0f, 0);
    s.VertexTexCoords(n, a.u1, a.v1, 0.0f, 1);
    renumbered[v] = n;
  }
  // Triangles go back in their old order with renumbered corners.
  for (const auto& t : triangles) {
    s.AddTriangle(renumbered[static_cast<size_t>(t[0])], renumbered[static_cast<size_t>(t[1])],
                  renumbered[static_cast<size_t>(t[2])]);
  }
  return 0;
}
