// Meshes without a display: primitive counts and extents, segment limits,
// surface lookup, merging, flipping, fitting, bounds of empty meshes, the
// collision-tree marks, the blending test, copies and the stand-in cube for a missing model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "engine/api.h"
#include "support/temp_folder.h"
#include "test_entity.h"

namespace {

class Meshes : public EngineWorld {};

TEST_F(Meshes, PrimitiveCountsAndExtents) {
  struct Case {
    const char* name;
    std::shared_ptr<TMesh> mesh;
    int surfaces, vertices, triangles;
    bool two_wide = true;  // a three-sided cone is a triangle, narrower than 2
  };
  const Case cases[] = {
      {"cube", CreateCube(), 1, 24, 12},
      {"sphere 8", CreateSphere(8), 1, 480, 224},
      {"sphere 2", CreateSphere(2), 1, 16, 8},
      {"cylinder 8 solid", CreateCylinder(8, 1), 2, 16 + 18, 12 + 16},
      {"cylinder 8 open", CreateCylinder(8, 0), 1, 18, 16},
      {"cone 3 open", CreateCone(3, 0), 1, 7, 3, false},
      {"cone 3 solid", CreateCone(3, 1), 2, 11, 5, false},
      {"cone 8 solid", CreateCone(8, 1), 2, 8 + 9 + 9, 8 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT inside the loop ends the whole test on the first null mesh, not just that case.
    ASSERT_NE(c.mesh, nullptr);
    EXPECT_EQ(c.surfaces, CountSurfaces(c.mesh));
    EXPECT_EQ(c.vertices, CountVertices(c.mesh));
    EXPECT_EQ(c.triangles, CountTriangles(c.mesh));
    // Every shape is expected to be two units tall; cube, sphere and cylinder are also two wide
    // and deep.
    EXPECT_NEAR(2.0f, MeshHeight(c.mesh), 1e-5f);
    if (c.two_wide) {
      EXPECT_NEAR(2.0f, MeshWidth(c.mesh), 1e-5f);
      EXPECT_NEAR(2.0f, MeshDepth(c.mesh), 1e-5f);
    }
    EXPECT_EQ("Mesh", EntityClass(c.mesh));
  }
  // The cylinder's caps and side, surface by surface.
  const auto cylinder = cases[3].mesh;
  // Surface 1 holds the side (18 vertices, the remaining 16 triangles) and surface 2 the caps (16
  // vertices, 12 triangles), together the 34 and 28 of the table.
  EXPECT_EQ(18, CountVertices(GetSurface(cylinder, 1)));
  EXPECT_EQ(16, CountVertices(GetSurface(cylinder, 2)));
  EXPECT_EQ(12, CountTriangles(GetSurface(cylinder, 2)));
}

TEST_F(Meshes, SegmentCountsOutOfRangeGiveNullAndCreateNothing) {
  // The entity count taken here is compared after the refused calls, so a null result that still
  // left an entity in the world would fail.
  const int before = entity_list.Count();
  EXPECT_EQ(nullptr, CreateSphere(1));
  EXPECT_EQ(nullptr, CreateSphere(101));
  EXPECT_EQ(nullptr, CreateCylinder(2, 1));
  EXPECT_EQ(nullptr, CreateCylinder(101, 0));
  EXPECT_EQ(nullptr, CreateCone(2, 1));
  EXPECT_EQ(nullptr, CreateCone(101, 1));
  EXPECT_EQ(before, entity_list.Count());
  // The largest sphere has more vertices than 16-bit triangles can reach in
  // one surface; it carries on in a second one.
  const auto big = CreateSphere(100);
  ASSERT_NE(nullptr, big);
  // With 100 segments this gives 8 * 10000 - 400 = 79600 vertices, past the 65536 that 16-bit
  // indices can address, hence the second surface.
  EXPECT_EQ(8 * 100 * 100 - 4 * 100, CountVertices(big));
  EXPECT_EQ(2, CountSurfaces(big));
  EXPECT_NEAR(2.0f, MeshWidth(big), 1e-4f);
  EXPECT_NE(nullptr, CreateCone(3, 1));
}

TEST_F(Meshes, CubeNormalsAndTextureSets) {
  const auto cube = CreateCube();
  const auto s = GetSurface(cube, 1);
  EXPECT_EQ(-1.0f, VertexNZ(s, 0));
  EXPECT_EQ(1.0f, VertexNZ(s, 4));
  EXPECT_EQ(1.0f, VertexNX(s, 18));
  EXPECT_EQ(VertexU(s, 5, 0), VertexU(s, 5, 1));
  EXPECT_EQ(VertexV(s, 13, 0), VertexV(s, 13, 1));
  // Triangle (6, 5, 4) reads back in the order it was given.
  EXPECT_EQ(6, TriangleVertex(s, 2, 0));
  EXPECT_EQ(4, TriangleVertex(s, 2, 2));
}

TEST_F(Meshes, SphereNormalsPointOutward) {
  const auto sphere = CreateSphere(6);
  const auto s = GetSurface(sphere, 1);
  for (int v = 0; v < CountVertices(s); v += 7) {
    // The mesh is two units wide, so a unit outward normal gives a dot of about 1 with the
    // position; 0.9 leaves room for facets, and stepping by 7 samples across the rings.
    const float dot = VertexX(s, v) * VertexNX(s, v) + VertexY(s, v) * VertexNY(s, v) + VertexZ(s, v) * VertexNZ(s, v);
    EXPECT_GT(dot, 0.9f) << "vertex " << v;
  }
}

TEST_F(Meshes, GetSurfaceCountsFromOne) {
  const auto mesh = CreateCylinder(5, 1);
  EXPECT_EQ(nullptr, GetSurface(mesh, 0));
  EXPECT_EQ((*mesh->surf_list)[0], GetSurface(mesh, 1));
  EXPECT_EQ((*mesh->surf_list)[1], GetSurface(mesh, 2));
  EXPECT_EQ(nullptr, GetSurface(mesh, 3));
  // A brush coloured 10, 20, 30 matches no surface, while a default brush matches surface 1.
  EXPECT_EQ(nullptr, FindSurface(mesh, CreateBrush(10, 20, 30)));
  EXPECT_EQ(GetSurface(mesh, 1), FindSurface(mesh, CreateBrush()));
}

TEST_F(Meshes, ScaleFitRotateAndPositionMoveTheBounds) {
  const auto cube = CreateCube();
  // ScaleMesh returns null, and the cube's width of 2 doubles to 4.
  EXPECT_EQ(nullptr, ScaleMesh(cube, 2, 2, 2));
  EXPECT_FLOAT_EQ(4.0f, MeshWidth(cube));
  PositionMesh(cube, 1, 0, 5);
  // Bounds are read after an explicit GetBounds: half-width 2 plus the move of 1 gives max_x 3,
  // and 2 plus 5 gives max_z 7.
  cube->GetBounds();
  EXPECT_FLOAT_EQ(3.0f, cube->max_x);
  EXPECT_FLOAT_EQ(7.0f, cube->max_z);
  FitMesh(cube, 0, 0, 0, 1, 2, 3);
  EXPECT_NEAR(1.0f, MeshWidth(cube), 1e-5f);
  EXPECT_NEAR(2.0f, MeshHeight(cube), 1e-5f);
  EXPECT_NEAR(3.0f, MeshDepth(cube), 1e-5f);
  // A yaw of 90 swaps the x and z extents, so width 1 and depth 3 become 3 and 1.
  RotateMesh(cube, 0, 90, 0);
  EXPECT_NEAR(3.0f, MeshWidth(cube), 1e-5f);
  EXPECT_NEAR(1.0f, MeshDepth(cube), 1e-5f);
}

TEST_F(Meshes, FitMeshToAZeroSizeKeepsNormalsFinite) {
  // A flat quad (no height) fitted into a box without depth: neither the flat
  // axis nor the zero target may zero or poison its normals.
  const auto mesh = CreateMesh();
  const auto s = CreateSurface(mesh);
  for (const auto& p : {std::array<float, 2>{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
    const int v = AddVertex(s, p[0], 0, p[1]);
    VertexNormal(s, v, 0, 1, 0);
  }
  AddTriangle(s, 0, 1, 2);
  // The target box has no depth and the quad has no height, so both the source and the target
  // extent of an axis are zero here.
  FitMesh(mesh, 0, 0, 0, 4, 4, 0);
  for (int v = 0; v < 4; ++v) {
    EXPECT_TRUE(std::isfinite(VertexNX(s, v)) && std::isfinite(VertexNY(s, v)) && std::isfinite(VertexNZ(s, v)));
    EXPECT_FLOAT_EQ(1.0f, VertexNY(s, v));
  }
  EXPECT_NEAR(4.0f, MeshWidth(mesh), 1e-5f);
  EXPECT_NEAR(0.0f, MeshDepth(mesh), 1e-5f);
}

TEST_F(Meshes, UniformFitKeepsProportionsAndCentres) {
  const auto cube = CreateCube();
  ScaleMesh(cube, 2, 1, 1);  // 4 x 2 x 2
  // The trailing 1 asks for a uniform fit: the largest extent, 4, must become 2, so every axis
  // halves to 2 x 1 x 1, and the result is centred in the box, giving min_y = (2 - 1) / 2 = 0.5.
  FitMesh(cube, 0, 0, 0, 2, 2, 2, 1);
  cube->GetBounds();
  EXPECT_NEAR(2.0f, MeshWidth(cube), 1e-5f);
  EXPECT_NEAR(1.0f, MeshHeight(cube), 1e-5f);
  EXPECT_NEAR(0.5f, cube->min_y, 1e-5f);
}

TEST_F(Meshes, AddMeshIntoACopyDoublesEachSurface) {
  const auto cube = CreateCube();
  const auto copy = CopyMesh(cube);
  EXPECT_EQ(24, CountVertices(copy));
  // Same brush, so the cube's 24 vertices and 12 triangles are appended to the copy's one surface.
  AddMesh(cube, copy);
  EXPECT_EQ(1, CountSurfaces(copy));
  EXPECT_EQ(48, CountVertices(copy));
  EXPECT_EQ(24, CountTriangles(copy));
  // The appended triangles point at the appended vertices.
  EXPECT_EQ(24 + 6, TriangleVertex(GetSurface(copy, 1), 14, 0));
  // A different brush makes a new surface that keeps it.
  const auto red = CreateCube();
  PaintMesh(red, CreateBrush(255, 0, 0));
  AddMesh(red, copy);
  ASSERT_EQ(2, CountSurfaces(copy));
  EXPECT_EQ(0.0f, GetSurface(copy, 2)->brush->green);
  // A mesh added into itself reads its surface as it was.
  AddMesh(red, red);
  EXPECT_EQ(48, CountVertices(red));
}

TEST_F(Meshes, FlipTwiceRestoresTrianglesAndNormals) {
  const auto sphere = CreateSphere(4);
  const auto s = GetSurface(sphere, 1);
  // These are copies of the arrays, so the comparisons below see the state before the flips.
  const auto tris = s->tris;
  const auto normals = s->vert_norm;
  FlipMesh(sphere);
  EXPECT_NE(tris, s->tris);
  EXPECT_EQ(-normals[1], s->vert_norm[1]);
  FlipMesh(sphere);
  EXPECT_EQ(tris, s->tris);
  EXPECT_EQ(normals, s->vert_norm);
}

TEST_F(Meshes, EmptyMeshGetsNoRadiusAndStaysMeasurable) {
  const auto mesh = CreateMesh();
  mesh->GetBounds();
  EXPECT_EQ(0.0f, mesh->cull_radius);
  EXPECT_EQ(0.0f, MeshWidth(mesh));
  // Vertices added later still get a radius computed (not one frozen as fixed).
  const auto s = CreateSurface(mesh);
  AddVertex(s, -1, -1, -1);
  AddVertex(s, 1, 1, 1);
  mesh->GeometryChanged();
  mesh->GetBounds();
  // Corners (-1, -1, -1) and (1, 1, 1) give half the box diagonal: sqrt(12) / 2 = sqrt(3).
  EXPECT_NEAR(std::sqrt(3.0f), mesh->cull_radius, 1e-5f);
  // A radius the caller fixed stays.
  MeshCullRadius(mesh, 7);
  mesh->GeometryChanged();
  mesh->GetBounds();
  // A radius set by MeshCullRadius is kept negated (7 becomes -7), and GetBounds leaves it after a
  // geometry change.
  EXPECT_EQ(-7.0f, mesh->cull_radius);
}

TEST_F(Meshes, GeometryEditsMarkTheSharedCollisionTree) {
  const auto cube = CreateCube();
  const auto copy = std::dynamic_pointer_cast<TMesh>(CopyEntity(cube));
  ASSERT_NE(copy, nullptr);
  // Because the copy shares the cube's collision tree and surface list, the edits below are
  // observed through the copy's tree.
  EXPECT_EQ(cube->col_tree, copy->col_tree);
  EXPECT_EQ(cube->surf_list, copy->surf_list);
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"AddMesh", [&] { AddMesh(CreateCube(), cube); }},
      {"FlipMesh", [&] { FlipMesh(cube); }},
      {"FitMesh", [&] { FitMesh(cube, 0, 0, 0, 1, 1, 1); }},
      {"ScaleMesh", [&] { ScaleMesh(cube, 2, 2, 2); }},
      {"RotateMesh", [&] { RotateMesh(cube, 10, 0, 0); }},
      {"PositionMesh", [&] { PositionMesh(cube, 1, 0, 0); }},
      {"TransformMesh", [&] { cube->TransformMesh(cube->mat); }},
      {"CreateSurface", [&] { CreateSurface(cube); }},
  };
  for (const auto& [name, edit] : edits) {
    // The mark is cleared before each edit, so each edit must set it on its own.
    copy->col_tree->reset_col_tree = 0;
    edit();
    EXPECT_EQ(1, copy->col_tree->reset_col_tree) << name;
  }
  copy->col_tree->reset_col_tree = 0;
  // Painting and moving one vertex with VertexCoords are expected to leave the shared tree
  // unmarked.
  PaintMesh(cube, CreateBrush());
  VertexCoords(GetSurface(cube, 1), 0, 5, 5, 5);
  EXPECT_EQ(0, copy->col_tree->reset_col_tree);
}

TEST_F(Meshes, AlphaIsCumulativeOverSurfaces) {
  const auto mesh = CreateCylinder(4, 1);
  EXPECT_EQ(0, mesh->Alpha());
  GetSurface(mesh, 1)->brush->alpha = 0.5f;
  // Half alpha on surface 1 makes the mesh blend, and every surface from that one on gets
  // alpha_enable.
  EXPECT_EQ(1, mesh->Alpha());
  EXPECT_EQ(1, GetSurface(mesh, 1)->alpha_enable);
  EXPECT_EQ(1, GetSurface(mesh, 2)->alpha_enable);
  GetSurface(mesh, 1)->brush->alpha = 1.0f;
  GetSurface(mesh, 2)->brush->blend = 3;
  EXPECT_EQ(1, mesh->Alpha());
  // With only surface 2 additive (blend 3), surface 1 before it no longer needs blending.
  EXPECT_EQ(0, GetSurface(mesh, 1)->alpha_enable);
  GetSurface(mesh, 2)->brush->blend = 0;
  EXPECT_EQ(0, mesh->Alpha());
  // Fade alpha and EntityFX 32 each make the mesh blend with both brushes opaque.
  mesh->fade_alpha = 0.25f;
  EXPECT_EQ(1, mesh->Alpha());
  mesh->fade_alpha = 0.0f;
  EntityFX(mesh, 32);
  EXPECT_EQ(1, mesh->Alpha());
}

TEST_F(Meshes, EntityBlendReachesSurfaceBrushes) {
  const auto mesh = CreateCube();
  EntityBlend(mesh, 3);
  EXPECT_EQ(3, mesh->brush->blend);
  EXPECT_EQ(3, GetSurface(mesh, 1)->brush->blend);
}

TEST_F(Meshes, CopyEntitySharesSurfacesAndIsShown) {
  const auto parent = CreatePivot();
  const auto mesh = CreateCube(parent);
  PositionEntity(mesh, 1, 2, 3);
  EntityColor(mesh, 255, 0, 0);
  CreatePivot(mesh);
  HideEntity(mesh);
  const auto copy = std::dynamic_pointer_cast<TMesh>(CopyEntity(mesh));
  ASSERT_NE(copy, nullptr);
  // The copy is shown although its source was hidden, and it brings the child pivot along.
  EXPECT_EQ(0, copy->hide);
  EXPECT_EQ(1, CountChildren(copy));
  EXPECT_FLOAT_EQ(3.0f, EntityZ(copy, 1));
  // The copy has its own brush, so recolouring it leaves the source's red at 1.0 (255 / 255).
  EXPECT_NE(mesh->brush, copy->brush);
  EntityColor(copy, 0, 255, 0);
  EXPECT_EQ(1.0f, mesh->brush->red);
  EXPECT_TRUE(entity_list.Contains(copy));
}

TEST_F(Meshes, FreeEntityTwiceIsHarmless) {
  const auto mesh = CreateSphere(4);
  FreeEntity(mesh);
  // A second FreeEntity on a freed mesh must do nothing.
  FreeEntity(mesh);
  EXPECT_FALSE(entity_list.Contains(mesh));
}

TEST_F(Meshes, ModelNamesChangeOnlyTheirSuffix) {
  EXPECT_EQ("a.3ds.dir/model.b3d", ModelFileName("a.3ds.dir/model.3ds"));
  // Only a lower-case .3ds at the end of the name becomes .b3d; .3ds inside a folder name and an
  // upper-case suffix stay.
  EXPECT_EQ("model.3DS", ModelFileName("model.3DS"));
  EXPECT_EQ("model.b3d", ModelFileName("model.b3d"));
  EXPECT_EQ(".b3d", ModelFileName(".3ds"));
}

TEST_F(Meshes, MissingModelsGiveTheCube) {
  TempFolder folder;
  const auto missing = std::dynamic_pointer_cast<TMesh>(LoadMesh(folder / "nothing.3ds"));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(24, CountVertices(missing));
  EXPECT_NEAR(2.0f, MeshWidth(missing), 1e-5f);
  EXPECT_EQ(0, missing->hide);
  // The stand-in was collapsed and freed: only the result remains.
  EXPECT_EQ(1, entity_list.Count());
  const auto anim = LoadAnimMesh(folder / "nothing.b3d");
  EXPECT_EQ("Mesh", EntityClass(anim));
}

}  // namespace
