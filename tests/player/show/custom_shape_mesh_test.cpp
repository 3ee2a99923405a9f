// Custom shapes made from a mesh: the camera distance and turning speed from
// the mesh's extent, and each vertex's place and its facing against the normal.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/api.h"
#include "player/content/custom_shape.h"
#include "shape_world_support.h"

namespace {

using CustomShapeMesh = ShapeWorld;

TEST_F(CustomShapeMesh, VerticesFaceAgainstTheirNormals) {
  const auto mesh = CreateMesh();
  NameEntity(mesh, "Plate");
  const auto surface = CreateSurface(mesh);
  AddVertex(surface, -3, 0, 2);
  AddVertex(surface, 3, 1, -2);
  AddVertex(surface, 0, 2, 0);
  AddTriangle(surface, 0, 1, 2);
  VertexNormal(surface, 0, 0, 0, 1);
  VertexNormal(surface, 1, 1, 0, 0);
  VertexNormal(surface, 2, 0, 1, 0);
  const auto shape = TCustomShape::NewFromMesh(mesh);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->name, "Plate");
  EXPECT_FLOAT_EQ(shape->camDistance, 6.0f);  // 6 wide, 4 deep
  EXPECT_NEAR(shape->rotationSpeed, 0.2618f, 1e-4f);
  ASSERT_EQ(shape->vertexCount, 3);
  EXPECT_EQ(shape->x, (std::vector<float>{-3, 3, 0}));
  EXPECT_EQ(shape->y, (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(shape->z, (std::vector<float>{2, -2, 0}));
  // Normal +z: facing -z.
  EXPECT_NEAR(shape->pitch[0], 0.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(shape->yaw[0]), 180.0f, 1e-4f);
  EXPECT_NEAR(shape->roll[0], 0.0f, 1e-4f);
  // Normal +x: facing -x, which is yaw 90.
  EXPECT_NEAR(shape->yaw[1], 90.0f, 1e-4f);
  // Normal +y: facing straight down.
  EXPECT_NEAR(std::fabs(shape->pitch[2]), 90.0f, 1e-3f);
  EXPECT_FALSE(shape->icon);
  EXPECT_EQ(shape->filePath, "");
  EXPECT_EQ(CountVertices(mesh), 3);  // the mesh is left as it was
}

TEST_F(CustomShapeMesh, NarrowMeshAndMeshWithoutSurface) {
  const auto mesh = CreateMesh();
  const auto surface = CreateSurface(mesh);
  AddVertex(surface, 0, 0, 0);
  AddVertex(surface, 3.9f, 0, 3.9f);
  const auto shape = TCustomShape::NewFromMesh(mesh);
  ASSERT_NE(shape, nullptr);
  EXPECT_NEAR(shape->camDistance, 3.9f, 1e-5f);
  EXPECT_NEAR(shape->rotationSpeed, 0.5f / (3.0f / 3.14159265f), 1e-5f);

  const auto tiny = CreateMesh();
  AddVertex(CreateSurface(tiny), 0.5f, 0, 0);
  EXPECT_FLOAT_EQ(TCustomShape::NewFromMesh(tiny)->rotationSpeed, 0.0f);  // no ring to turn on

  EXPECT_EQ(TCustomShape::NewFromMesh(CreateMesh()), nullptr);
}

}  // namespace
