// Mesh colliders: the tree's shape and split, the query's box culling, and the
// query against a brute-force sweep over every triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/collision_support.h"
#include "platform/core/random.h"

namespace {
// n small triangles in a row along the axis (0 x, 1 y, 2 z), triangle i at i.
ColliderPtr Row(int n, int axis = 0) {
  // Triangle i spans i to i+0.5 along the axis and 0 to 0.5 across it.
  std::vector<std::array<ColVector, 3>> triangles;
  for (int i = 0; i < n; ++i) {
    const auto at = [&](float along, float side) {
      ColVector v{side, 0, 0};
      if (axis == 0) v = {along, side, 0};
      if (axis == 1) v = {side, along, 0};
      if (axis == 2) v = {side, 0, along};
      return v;
    };
    triangles.push_back({at(i, 0), at(i + 0.5f, 0), at(i, 0.5f)});
  }
  return MakeSoup(triangles);
}

int LeafSize(const ColNode* node) {
  // -1 for a missing child, so a null node is not taken for an empty leaf.
  return node ? static_cast<int>(node->triangles.size()) : -1;
}

ColBox Extents(float x, float y, float z) {
  return ColBox{{0, 0, 0}, {x, y, z}};
}

float Unit(ParkMiller& random) {
  return static_cast<float>(random.NextUnit());
}
float Between(ParkMiller& random, float lo, float hi) {
  return lo + Unit(random) * (hi - lo);
}
ColVector RandomPoint(ParkMiller& random, float lo, float hi) {
  return {Between(random, lo, hi), Between(random, lo, hi), Between(random, lo, hi)};
}

// The big triangle of the sweep cases, facing +z, in the plane z = 0.
const std::array<ColVector, 3> kFloor = {ColVector{-10, -10, 0}, ColVector{10, -10, 0}, ColVector{0, 10, 0}};
}  // namespace

TEST(ColliderTree, ShapesFor16And17And40Triangles) {
  // 16 triangles stay one leaf at the root; 17 force a split.
  const ColliderPtr sixteen = Row(16);
  EXPECT_EQ(LeafSize(sixteen->root.get()), 16);
  EXPECT_FALSE(sixteen->root->left);
  ASSERT_EQ(sixteen->leaves.size(), 1u);
  EXPECT_EQ(sixteen->leaves[0], sixteen->root.get());

  const ColliderPtr seventeen = Row(17);
  EXPECT_TRUE(seventeen->root->triangles.empty());
  // 17 splits 8 left and 9 right, the left half taking the floor of 17/2.
  EXPECT_EQ(LeafSize(seventeen->root->left.get()), 8);
  EXPECT_EQ(LeafSize(seventeen->root->right.get()), 9);
  ASSERT_EQ(seventeen->leaves.size(), 2u);
  EXPECT_EQ(seventeen->leaves[0], seventeen->root->left.get());

  const ColliderPtr forty = Row(40);
  const ColNode& root = *forty->root;
  ASSERT_TRUE(root.left && root.right);
  for (const ColNode* half : {root.left.get(), root.right.get()}) {
    EXPECT_TRUE(half->triangles.empty());
    // 40 splits into 20 and 20, then each into 10 and 10, giving 4 leaves in left-to-right order.
    EXPECT_EQ(LeafSize(half->left.get()), 10);
    EXPECT_EQ(LeafSize(half->right.get()), 10);
  }
  ASSERT_EQ(forty->leaves.size(), 4u);
  EXPECT_EQ(forty->leaves[1], root.left->right.get());
  EXPECT_EQ(forty->leaves[2], root.right->left.get());
  // The row is along x: the lowest 10 centres are in the first leaf.
  EXPECT_EQ(forty->leaves[0]->triangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The root box covers every vertex.
  EXPECT_EQ(root.box.min.x, 0.0f);
  // The last triangle starts at 39 and reaches 39.5; every triangle's side reaches y 0.5.
  EXPECT_EQ(root.box.max.x, 39.5f);
  EXPECT_EQ(root.box.max.y, 0.5f);
}

TEST(ColliderTree, SplitAxisTable) {
  struct Case {
    ColBox box;
    int32_t axis;
  };
  // All boxes start at the origin; the table shows ties going to y over x, to z over x and to y
  // over z.
  const Case cases[] = {{Extents(2, 2, 1), 1}, {Extents(2, 1, 2), 2}, {Extents(2, 1, 1), 0},
                        {Extents(1, 1, 1), 1}, {Extents(1, 1, 2), 2}, {Extents(1, 3, 2), 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(col_split_axis(c.box), c.axis) << c.box.max.x << " " << c.box.max.y << " " << c.box.max.z;
  }
  // The build sorts along the chosen axis: a row along z puts the lowest z first
  // whatever order the triangles came in.
  std::vector<std::array<ColVector, 3>> triangles;
  // List index j holds z = 16 - j, so the lowest 8 z values, 0 to 7, are indices 16 to 9.
  for (int i = 16; i >= 0; --i)
    triangles.push_back({ColVector{0, 0, float(i)}, {0.5f, 0, float(i)}, {0, 0.1f, float(i)}});
  const ColliderPtr reversed = MakeSoup(triangles);
  EXPECT_EQ(reversed->root->left->triangles, (std::vector<int32_t>{16, 15, 14, 13, 12, 11, 10, 9}));
}

TEST(ColliderTree, EqualCentresSplitByListOrder) {
  // With identical centres the sort keeps list order: indices 0 to 7 go left and the right side
  // starts at 8.
  const std::vector<std::array<ColVector, 3>> same(17, kFloor);
  const ColliderPtr collider = MakeSoup(same);
  EXPECT_EQ(collider->root->left->triangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(collider->root->right->triangles.front(), 8);
}

TEST(ColliderTree, EmptyColliderFindsNothing) {
  const ColliderPtr empty = MakeCollider({}, {});
  ASSERT_TRUE(empty->root);
  EXPECT_TRUE(empty->root->triangles.empty());
  // With no vertices the root box keeps min at +infinity, so no sweep box can meet it.
  EXPECT_EQ(empty->root->box.min.x, std::numeric_limits<float>::infinity());
  ColHit hit;
  EXPECT_EQ(col_tree_query(empty.get(), ColLine{{0, 0, 5}, {0, 0, -10}}, 1.0f, ColTransform{}, hit), 0);
  // A null collider is also reported as no hit.
  EXPECT_EQ(col_tree_query(nullptr, ColLine{{0, 0, 5}, {0, 0, -10}}, 1.0f, ColTransform{}, hit), 0);
}

TEST(ColliderTree, TouchingBoxIsVisitedAndMissesLeaveTheHit) {
  const ColliderPtr floor = MakeSoup({kFloor});
  // The widened sweep box ends exactly at z = 0, the floor's flat box: touching.
  ColHit hit;
  // The line from z 5 ends at z 1 at time 1, and a radius-1 sphere there touches the floor's face.
  EXPECT_EQ(col_tree_query(floor.get(), ColLine{{0, 0, 5}, {0, 0, -4}}, 1.0f, ColTransform{}, hit), 1);
  EXPECT_EQ(hit.time, 1.0f);
  EXPECT_EQ(hit.normal.z, 1.0f);

  ColHit untouched;
  untouched.time = 0.75f;
  untouched.surface = 9;
  // x = 30 lies outside the floor's x range of -10 to 10; on a miss the hit keeps its earlier time
  // and surface.
  EXPECT_EQ(col_tree_query(floor.get(), ColLine{{30, 0, 5}, {0, 0, -10}}, 1.0f, ColTransform{}, untouched), 0);
  EXPECT_EQ(untouched.time, 0.75f);
  EXPECT_EQ(untouched.surface, 9);
}

TEST(ColliderTree, SameTimeGoesToTheTriangleTestedLast) {
  const std::vector<ColVector> vertices(kFloor.begin(), kFloor.end());
  ColMeshInfo* info = col_meshinfo_new();
  std::vector<float> coordinates;
  for (const ColVector& v : vertices) coordinates.insert(coordinates.end(), {v.x, v.y, v.z});
  // The first surface holds two copies of the floor; index numbers count across all surfaces, so
  // the second surface's own 3 vertices are numbers 3 to 5.
  const uint16_t first[] = {0, 1, 2, 0, 1, 2};
  const uint16_t second[] = {3, 4, 5};
  col_meshinfo_add_surface(info, 2, 3, first, coordinates.data(), 1);
  col_meshinfo_add_surface(info, 1, 3, second, coordinates.data(), 2);
  const ColliderPtr collider(col_collider_build(info));
  col_meshinfo_free(info);
  ColHit hit;
  EXPECT_EQ(col_tree_query(collider.get(), ColLine{{0, 0, 5}, {0, 0, -10}}, 1.0f, ColTransform{}, hit), 1);
  // Contact at z = 1 with radius 1: (5 - 1)/10 = 0.4; all three copies tie, and the one tested
  // last is reported.
  EXPECT_FLOAT_EQ(hit.time, 0.4f);
  EXPECT_EQ(hit.surface, 2);
  EXPECT_EQ(hit.triangle, 0);
}

TEST(ColliderTree, SingularTransformAndNanVerticesFindNothingAndStaySafe) {
  const ColliderPtr floor = MakeSoup({kFloor});
  // A zero x scale makes the transform singular.
  const ColTransform flat = MakeTransform(0.3f, 0.2f, 0.1f, {0, 1, 1}, {0, 0, 0});
  ColHit hit;
  EXPECT_EQ(col_tree_query(floor.get(), ColLine{{0, 0, 5}, {0, 0, -10}}, 1.0f, flat, hit), 0);
  // No hit, so time keeps its default of 1.
  EXPECT_EQ(hit.time, 1.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::array<ColVector, 3>> triangles(
      20, std::array<ColVector, 3>{ColVector{nan, 0, 0}, {nan, nan, nan}, ColVector{0, nan, 1}});
  triangles.push_back(kFloor);
  const ColliderPtr broken = MakeSoup(triangles);
  // The 20 NaN triangles are skipped; the floor at index 20 is still found at 0.4.
  EXPECT_EQ(col_tree_query(broken.get(), ColLine{{0, 0, 5}, {0, 0, -10}}, 1.0f, ColTransform{}, hit), 1);
  EXPECT_FLOAT_EQ(hit.time, 0.4f);
  EXPECT_EQ(hit.triangle, 20);
}

// More than 32767 vertices in one surface (16-bit numbers read unsigned), and
// more than 65535 over two surfaces (32-bit offset numbers).
TEST(ColliderTree, MeshesAbove32767Vertices) {
  // 200*200 gives vertex numbers up to 39999 in one surface, and up to 79999 with the second
  // surface's offset.
  constexpr int kSide = 200;  // 40 000 vertices per surface
  std::vector<float> coordinates;
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column)
      coordinates.insert(coordinates.end(), {float(column), float(row), 0});
  }
  std::vector<uint16_t> grid;
  for (int row = 0; row + 1 < kSide; ++row) {
    for (int column = 0; column + 1 < kSide; ++column) {
      const auto v = static_cast<uint16_t>(row * kSide + column);
      grid.insert(grid.end(), {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + kSide + 1)});
      grid.insert(grid.end(), {v, static_cast<uint16_t>(v + kSide + 1), static_cast<uint16_t>(v + kSide)});
    }
  }
  const auto triangle_count = static_cast<int32_t>(grid.size() / 3);
  // The second surface lies 10 units higher, facing +z like the first.
  std::vector<float> raised = coordinates;
  // Every third coordinate is z, so all of the copy lies at z = 10.
  for (size_t i = 2; i < raised.size(); i += 3) raised[i] = 10.0f;
  std::vector<uint32_t> offset(grid.begin(), grid.end());
  for (uint32_t& index : offset) index += kSide * kSide;

  ColMeshInfo* info = col_meshinfo_new();
  col_meshinfo_add_surface(info, triangle_count, kSide * kSide, grid.data(), coordinates.data(), 1);
  col_meshinfo_add_surface(info, triangle_count, kSide * kSide, offset.data(), raised.data(), 2);
  const ColliderPtr collider(col_collider_build(info));
  col_meshinfo_free(info);

  // Near the far corner every vertex number is above 32767.
  const ColLine down{{198.25f, 198.75f, 20}, {0, 0, -40}};
  ColHit hit;
  // From z 20 down 40, the plane z = 10 is met at (20 - 10)/40 = 0.25.
  ASSERT_EQ(col_tree_query(collider.get(), down, 0.0f, ColTransform{}, hit), 1);
  EXPECT_EQ(hit.surface, 2);
  // Cell row 198, column 198 is 198*199+198; the local point (0.25, 0.75) has y above x, so it
  // lies in the cell's second triangle, hence the +1.
  EXPECT_EQ(hit.triangle, 2 * (198 * (kSide - 1) + 198) + 1);
  EXPECT_FLOAT_EQ(hit.time, 0.25f);
  const MeshCollider& c = *collider;
  // Surfaces' triangles are stored one after another, so the second surface's triangle k sits at
  // triangle_count + k; its v0 is 40000 + 198*200 + 198 = 79798.
  const ColTriangle& t = c.triangles[static_cast<size_t>(triangle_count) + static_cast<size_t>(hit.triangle)];
  EXPECT_GT(t.v0, 65535);
  EXPECT_EQ(c.vertices[t.v1].z, 10.0f);

  ColHit lower;
  ASSERT_EQ(col_tree_query(collider.get(), ColLine{{198.25f, 198.75f, 5}, {0, 0, -10}}, 0.0f, ColTransform{}, lower),
            1);
  EXPECT_EQ(lower.surface, 1);
  EXPECT_EQ(lower.triangle, hit.triangle);
  // From z 5 down 10, z = 0 is met at 0.5, on the same cell of the first surface.
  EXPECT_FLOAT_EQ(lower.time, 0.5f);
}

// The tree must find exactly what testing every triangle finds: the same
// earliest time and normal, naming one of the triangles that reach it.
TEST(ColliderTree, MatchesBruteForceUnderRotatedScaledTransforms) {
  // A fixed seed makes every mesh and sweep repeat from run to run.
  ParkMiller random(20261214);
  int hits = 0;
  for (int mesh = 0; mesh < 8; ++mesh) {
    std::vector<std::array<ColVector, 3>> triangles;
    for (int n = 0; n < 300; ++n) {
      const ColVector centre = RandomPoint(random, -10, 10);
      triangles.push_back({centre + RandomPoint(random, -1.5f, 1.5f), centre + RandomPoint(random, -1.5f, 1.5f),
                           centre + RandomPoint(random, -1.5f, 1.5f)});
    }
    const ColliderPtr collider = MakeSoup(triangles);
    // The last mesh is squeezed hard on one axis and stretched on another.
    const ColVector scale =
        mesh == 7 ? ColVector{0.02f, 1.0f, 50.0f}
                  : ColVector{Between(random, 0.4f, 2.5f), Between(random, 0.4f, 2.5f), Between(random, 0.4f, 2.5f)};
    const ColTransform transform = MakeTransform(Between(random, -3, 3), Between(random, -3, 3), Between(random, -3, 3),
                                                 scale, RandomPoint(random, -20, 20));
    for (int sweep = 0; sweep < 60; ++sweep) {
      const ColVector target = col_transform_point(transform, RandomPoint(random, -10, 10));
      const ColVector start = target + RandomPoint(random, -30, 30);
      // Some sweeps run far past the mesh, as camera picks do.
      const ColLine line{start, (target - start) * (sweep % 4 == 1 ? 20.0f : 1.5f)};
      // Every third sweep has radius 0, testing plain lines as well as spheres.
      const float radius = sweep % 3 == 0 ? 0.0f : Between(random, 0.05f, 2.0f);
      const BruteForce expected = SweepEveryTriangle(*collider, line, radius, transform);
      ColHit hit;
      const int32_t found = col_tree_query(collider.get(), line, radius, transform, hit);
      SCOPED_TRACE(testing::Message() << "mesh " << mesh << " sweep " << sweep);
      ASSERT_EQ(found == 1, expected.hit);
      if (!found) continue;
      ++hits;
      // Times must match exactly, not just closely.
      EXPECT_EQ(hit.time, expected.time);
      EXPECT_NE(std::find(expected.earliest.begin(), expected.earliest.end(), hit.triangle), expected.earliest.end());
      // Normals are compared only when one triangle alone reaches the earliest time, since tied
      // triangles can face different ways.
      if (expected.earliest.size() == 1) {
        EXPECT_EQ(hit.normal.x, expected.normal.x);
        EXPECT_EQ(hit.normal.y, expected.normal.y);
        EXPECT_EQ(hit.normal.z, expected.normal.z);
      }
    }
  }
  // Guards against sweeps that mostly miss, which would leave the comparison nearly empty.
  EXPECT_GT(hits, 100);  // the sweeps do reach the meshes
}
