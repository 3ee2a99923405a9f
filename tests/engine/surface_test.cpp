// Surfaces without a context: growth, return values, the z and order
// conventions, the buffer marks and the two clean-up operations.
#include "engine/surface.h"

#include <gtest/gtest.h>

#include "engine/brush.h"

namespace {

// Four vertices along x at 0 to 3, and two triangles that share vertices 0 and 2.
std::shared_ptr<TSurface> Quad() {
  auto s = std::make_shared<TSurface>();
  for (int i = 0; i < 4; ++i) s->AddVertex(static_cast<float>(i), 0, 0);
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(0, 2, 3);
  return s;
}

// Capacity becomes 2 at the first vertex and doubles to 4 at the third. Positions use 3 floats per
// slot and colours 4. The first AddTriangle returns 1, while the first AddVertex returns 0.
// Triangle indices are stored reversed ({2, 1, 0}), but TriangleVertex returns them in the
// caller's order.
TEST(Surface, ArraysGrowByDoublingAndCallsReturnTheNewIndex) {
  TSurface s;
  EXPECT_EQ(0, s.AddVertex(0, 0, 0));
  EXPECT_EQ(2, s.vert_array_size);
  EXPECT_EQ(1, s.AddVertex(0, 0, 0));
  EXPECT_EQ(2, s.AddVertex(0, 0, 0));
  EXPECT_EQ(4, s.vert_array_size);
  EXPECT_EQ(4u * 3, s.vert_coords.size());
  EXPECT_EQ(4u * 4, s.vert_col.size());
  EXPECT_EQ(1, s.AddTriangle(0, 1, 2));
  EXPECT_EQ(2, s.tri_array_size);
  EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), std::vector<uint16_t>(s.tris.begin(), s.tris.begin() + 3));
  EXPECT_EQ(0, s.TriangleVertex(0, 0));
  EXPECT_EQ(2, s.TriangleVertex(0, 2));
  EXPECT_EQ(3, s.CountVertices());
  EXPECT_EQ(1, s.CountTriangles());
}

TEST(Surface, ConventionsOfStoredValues) {
  TSurface s;
  // z is stored negated and read back with its sign restored. A new vertex has alpha 1 and red
  // 255; colours are stored in 0 to 1 and read back in 0 to 255, though alpha is stored as given.
  // Texture set 2 reads back 0.
  const int v = s.AddVertex(1, 2, 5, 0.25f, 0.75f);
  EXPECT_EQ(-5.0f, s.vert_coords[2]);
  EXPECT_EQ(5.0f, s.VertexZ(v));
  EXPECT_EQ(1.0f, s.VertexAlpha(v));
  EXPECT_EQ(255.0f, s.VertexRed(v));
  s.VertexNormal(v, 0, 0, 1);
  EXPECT_EQ(-1.0f, s.vert_norm[2]);
  EXPECT_EQ(1.0f, s.VertexNZ(v));
  s.VertexColor(v, 255, 0, 0, 0.5f);
  EXPECT_EQ(1.0f, s.vert_col[0]);
  EXPECT_EQ(0.5f, s.vert_col[3]);
  EXPECT_EQ(255.0f, s.VertexRed(v));
  EXPECT_EQ(0.25f, s.VertexU(v, 0));
  EXPECT_EQ(0.0f, s.VertexU(v, 2));
  // With the marks cleared, a write to texture set 2 changes neither set 0 nor set 1, yet it still
  // marks the texture coordinates for upload.
  s.reset_vbo = 0;
  s.VertexTexCoords(v, 9, 9, 0, 2);  // writes nowhere, still marks
  EXPECT_EQ(0.25f, s.VertexU(v, 0));
  EXPECT_EQ(0.0f, s.VertexU(v, 1));
  EXPECT_EQ(kVboTexCoords, s.reset_vbo);
}

// For the triangle (0,0,0), (1,0,0), (0,1,0), the normal comes back as +z despite the negated
// storage.
TEST(Surface, TriangleNormalsAreInTheCallersConvention) {
  TSurface s;
  s.AddVertex(0, 0, 0);
  s.AddVertex(1, 0, 0);
  s.AddVertex(0, 1, 0);
  s.AddTriangle(0, 1, 2);
  EXPECT_EQ(0.0f, s.TriangleNX(0));
  EXPECT_EQ(1.0f, s.TriangleNZ(0));
}

TEST(Surface, MarksForUpload) {
  TSurface s;
  s.AddVertex(0, 0, 0);
  s.reset_vbo = 0;
  s.AddTriangle(0, 0, 0);
  // AddTriangle marks positions, texture coordinates and triangles. Each vertex setter marks only
  // its own buffer.
  EXPECT_EQ(kVboPositions | kVboTexCoords | kVboTriangles, s.reset_vbo);
  s.reset_vbo = 0;
  s.VertexCoords(0, 1, 1, 1);
  s.VertexNormal(0, 1, 1, 1);
  s.VertexColor(0, 1, 1, 1);
  EXPECT_EQ(kVboPositions | kVboNormals | kVboColours, s.reset_vbo);
  s.ClearSurface(0, 1);
  // ClearSurface sets every bit, giving -1, the same value a fresh copy has.
  EXPECT_EQ(-1, s.reset_vbo);
}

TEST(Surface, AGrownSurfaceUploadsEveryBufferThatIsTooSmall) {
  TSurface s;
  for (int i = 0; i < 3; ++i) s.AddVertex(0, 0, 0);
  s.AddTriangle(0, 1, 2);
  // As after a first upload of everything.
  s.vbo_counts = {3, 3, 3, 3, 3, 1};
  s.reset_vbo = 0;
  EXPECT_EQ(0, s.BuffersToUpload());
  s.AddVertex(0, 0, 0);
  s.AddTriangle(0, 2, 3);
  // AddTriangle marks positions, texture coordinates and triangles only; the
  // normals and colours are too small for four vertices as well.
  EXPECT_EQ(kVboPositions | kVboTexCoords | kVboTriangles, s.reset_vbo);
  // BuffersToUpload also compares each stored count with the current size, so all six buffers are
  // returned even though only three bits were marked.
  EXPECT_EQ(kVboAll, s.BuffersToUpload());
}

// Clearing only the vertices shrinks their capacity to 1, but the two triangles stay and still
// name vertex 3.
TEST(Surface, ClearSurfaceKeepsWhatItIsNotAskedToClear) {
  const auto s = Quad();
  s->ClearSurface(1, 0);
  EXPECT_EQ(0, s->no_verts);
  EXPECT_EQ(1, s->vert_array_size);
  EXPECT_EQ(2, s->no_tris);
  EXPECT_EQ(3, s->TriangleVertex(1, 2));
}

TEST(Surface, RemoveTriMovesLaterTrianglesDown) {
  auto s = std::make_shared<TSurface>();
  for (int i = 0; i < 5; ++i) s->AddVertex(0, 0, 0);
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(1, 2, 3);
  s->AddTriangle(2, 3, 4);
  // RemoveTri is static and takes the shared pointer. The later triangles shift down one place
  // with their vertices unchanged.
  TSurface::RemoveTri(s, 0);
  ASSERT_EQ(2, s->no_tris);
  EXPECT_EQ(1, s->TriangleVertex(0, 0));
  EXPECT_EQ(4, s->TriangleVertex(1, 2));
}

TEST(Surface, RemoveVertsRenumbersAndKeepsEachVertexsOwnValues) {
  auto s = std::make_shared<TSurface>();
  for (int i = 0; i < 5; ++i) {
    const int v = s->AddVertex(static_cast<float>(i), 10.0f + i, 20.0f + i, 0.1f * i, 0.2f * i);
    s->VertexNormal(v, 0, 1, static_cast<float>(i));
    s->VertexColor(v, 10.0f * i, 20, 30, 0.5f);
    s->VertexTexCoords(v, 0.3f * i, 0.4f, 0, 1);
  }
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(2, 4, 0);  // vertex 3 is used by no triangle
  // Vertex 3 is dropped and vertex 4 becomes 3, keeping x 4, z 24, normal z 4, red 40, u 0.4 in
  // set 0 and 1.2 in set 1. Its alpha goes back to 1, and triangle (2, 4, 0) becomes (2, 3, 0).
  TSurface::RemoveVerts(s);
  ASSERT_EQ(4, s->no_verts);
  EXPECT_EQ(4.0f, s->VertexX(3));
  EXPECT_EQ(24.0f, s->VertexZ(3));
  EXPECT_EQ(4.0f, s->VertexNZ(3));
  EXPECT_FLOAT_EQ(40.0f, s->VertexRed(3));
  EXPECT_EQ(1.0f, s->VertexAlpha(3));  // alpha does not survive
  EXPECT_FLOAT_EQ(0.4f, s->VertexU(3, 0));
  EXPECT_FLOAT_EQ(1.2f, s->VertexU(3, 1));
  EXPECT_EQ(3, s->TriangleVertex(1, 1));
  EXPECT_EQ(0, s->TriangleVertex(1, 2));
}

TEST(Surface, CopyAndCompare) {
  const auto s = Quad();
  s->brush->BrushColor(255, 0, 0);
  s->alpha_enable = 1;
  // The copy has the same vertex data and an equal but separate brush; CompareBrushes returns 1
  // for equal. It does not keep alpha_enable, is fully marked for upload and has no buffer name.
  // Compare gives 1 one way, -1 the other, and 0 against null.
  const auto copy = s->Copy();
  EXPECT_EQ(4, copy->no_verts);
  EXPECT_EQ(s->vert_coords, copy->vert_coords);
  EXPECT_NE(s->brush, copy->brush);
  EXPECT_EQ(1, TBrush::CompareBrushes(s->brush, copy->brush));
  EXPECT_EQ(0, copy->alpha_enable);
  EXPECT_EQ(-1, copy->reset_vbo);
  EXPECT_EQ(0u, copy->vbo_id[0]);
  EXPECT_EQ(1, s->Compare(copy.get()));
  EXPECT_EQ(-1, copy->Compare(s.get()));
  EXPECT_EQ(0, s->Compare(nullptr));
}

TEST(Surface, PaintSurfaceCopiesValuesButNotTheFrame) {
  TSurface s;
  s.brush->tex_frame = 3;
  auto b = TBrush::CreateBrush(0, 255, 0);
  b->tex_frame = 1;
  b->name = "green";
  // The values are copied into the surface's own brush, which keeps its texture frame of 3 and
  // never becomes b itself.
  s.PaintSurface(b);
  EXPECT_EQ(1.0f, s.brush->green);
  EXPECT_EQ("green", s.brush->name);
  EXPECT_EQ(3, s.brush->tex_frame);
  EXPECT_NE(b, s.brush);
}

// Bad indices exit with code 255 and name the call or the value. 65536 is over 16 bits and -1 is
// negative. Index 2 is past a capacity of 2, and triangle 0 does not exist yet. 65535 is accepted
// even though no such vertex exists, and slot 1, which is inside the capacity but unused, reads 0.
TEST(SurfaceDeathTest, IndicesOutsideTheArraysOrSixteenBitsAreProgramErrors) {
  TSurface s;
  s.AddVertex(0, 0, 0);
  EXPECT_EXIT(s.AddTriangle(0, 1, 65536), testing::ExitedWithCode(255), "65536");
  EXPECT_EXIT(s.AddTriangle(-1, 0, 0), testing::ExitedWithCode(255), "AddTriangle");
  EXPECT_EXIT(s.VertexX(2), testing::ExitedWithCode(255), "VertexX");
  EXPECT_EXIT(s.TriangleVertex(0, 0), testing::ExitedWithCode(255), "TriangleVertex");
  s.AddTriangle(65535, 0, 0);
  EXPECT_EQ(65535, s.TriangleVertex(0, 0));
  EXPECT_EQ(0.0f, s.VertexX(1));  // inside the capacity: unused space reads zero
}

}  // namespace
