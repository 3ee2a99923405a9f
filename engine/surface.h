// TSurface: one drawable piece of a mesh. Growable vertex arrays (position, two
// texture-coordinate sets, normal, colour, bone weights) and 16-bit triangle
// indices, the surface's brush, and the vertex buffers mirroring the arrays.
//
// Stored z (positions and normals) is negated; callers give and get their own
// convention. Triangles are stored with their corners reversed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TBrush;

// Bits of reset_vbo: which buffers must be uploaded again (-1: all).
enum SurfaceBuffers : int32_t {
  kVboPositions = 1,
  kVboTexCoords = 2,
  kVboNormals = 4,
  kVboColours = 8,
  kVboTriangles = 16,
  kVboAll = 31,
};

class TSurface {
 public:
  TSurface();
  virtual ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  int32_t no_verts = 0;
  int32_t no_tris = 0;
  std::vector<uint16_t> tris;
  std::vector<float> vert_coords;
  std::vector<float> vert_tex_coords0;
  std::vector<float> vert_tex_coords1;
  std::vector<float> vert_norm;
  std::vector<float> vert_col;
  std::vector<int32_t> vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
  std::vector<float> vert_weight1, vert_weight2, vert_weight3, vert_weight4;
  std::shared_ptr<TBrush> brush;
  // Buffer names: positions, texture sets 0 and 1, normals, colours, triangles; [6] unused.
  std::array<uint32_t, 7> vbo_id{};
  int32_t vert_array_size = 1;
  int32_t tri_array_size = 1;
  int32_t vmin = 1000000;
  int32_t vmax = 0;
  int32_t reset_vbo = -1;
  int32_t alpha_enable = 0;
  // The GL context the buffers belong to, and the vertex and triangle counts
  // each buffer held at its last upload (so a grown surface is re-uploaded).
  uint64_t vbo_generation = 0;
  std::array<int32_t, 6> vbo_counts{};

  virtual int Compare(const TSurface* other) const;
  virtual std::shared_ptr<TSurface> Copy() const;
  virtual int PaintSurface(const std::shared_ptr<TBrush>& b);
  virtual int ClearSurface(int clear_verts = 1, int clear_tris = 1);
  virtual int AddVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f, float w = 0.0f);
  // Indices must be 0..65535 (they are stored in 16 bits).
  virtual int AddTriangle(int v0, int v1, int v2);
  virtual int CountVertices() const { return no_verts; }
  virtual int CountTriangles() const { return no_tris; }
  virtual int VertexCoords(int vid, float x, float y, float z);
  virtual int VertexColor(int vid, float red, float green, float blue, float alpha = 1.0f);
  virtual int VertexNormal(int vid, float nx, float ny, float nz);
  virtual int VertexTexCoords(int vid, float u, float v, float w = 0.0f, int coord_set = 0);
  virtual float VertexX(int vid) const;
  virtual float VertexY(int vid) const;
  virtual float VertexZ(int vid) const;
  virtual float VertexRed(int vid) const;
  virtual float VertexGreen(int vid) const;
  virtual float VertexBlue(int vid) const;
  virtual float VertexAlpha(int vid) const;
  virtual float VertexNX(int vid) const;
  virtual float VertexNY(int vid) const;
  virtual float VertexNZ(int vid) const;
  virtual float VertexU(int vid, int coord_set = 0) const;
  virtual float VertexV(int vid, int coord_set = 0) const;
  virtual float VertexW(int vid, int coord_set = 0) const;
  virtual int TriangleVertex(int tri, int corner) const;
  virtual int UpdateNormals() { return 0; }
  virtual float TriangleNX(int tri) const;
  virtual float TriangleNY(int tri) const;
  virtual float TriangleNZ(int tri) const;
  // Creates the buffers on first use and uploads what is marked or too small.
  virtual int UpdateVBO();
  virtual int FreeVBO();

  static int RemoveTri(const std::shared_ptr<TSurface>& surf, int tri);
  static int RemoveVerts(const std::shared_ptr<TSurface>& surf);

  // The reset_vbo bits UpdateVBO would upload now: the marked ones plus every
  // buffer whose last upload held fewer vertices or triangles than now.
  int32_t BuffersToUpload() const;

 private:
  void Face(int tri, float& nx, float& ny, float& nz) const;
};
