// Picking without a display: the line against box, sphere and polygon pick
// modes, the nearest hit and ties, candidates passed over, what a miss and
// EntityVisible leave behind, surface and triangle numbers, starting inside a
// shape, and the mesh collider's rebuild, sharing and large vertex offsets.
#include "engine/pick.h"

#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/collision/mesh_collider.h"
#include "test_entity.h"

namespace {

class Picking : public EngineWorld {
 protected:
  void SetUp() override {
    picked_x = picked_y = picked_z = 0.0f;
    picked_nx = picked_ny = picked_nz = 0.0f;
    picked_time = 0.0f;
    picked_ent = nullptr;
    picked_surf = nullptr;
    picked_tri = 0;
  }
  void TearDown() override {
    picked_ent = nullptr;
    picked_surf = nullptr;
    EngineWorld::TearDown();
  }

  // A pivot at (x, y, z) picked by the given mode with the default box and radius.
  static std::shared_ptr<TPivot> Target(float x, float y, float z, int mode = 3) {
    auto pivot = CreatePivot();
    PositionEntity(pivot, x, y, z);
    EntityPickMode(pivot, mode);
    return pivot;
  }

  // Adds a 2 x 2 square facing -z, centred on (x, y, z), to the surface.
  static void AddSquare(const std::shared_ptr<TSurface>& surf, float x, float y, float z) {
    const int v = AddVertex(surf, x - 1, y + 1, z);
    AddVertex(surf, x + 1, y + 1, z);
    AddVertex(surf, x + 1, y - 1, z);
    AddVertex(surf, x - 1, y - 1, z);
    AddTriangle(surf, v, v + 1, v + 2);
    AddTriangle(surf, v, v + 2, v + 3);
  }

  // A straight pick along +z through (x, y) from z = -10 to z = 10.
  static std::shared_ptr<TEntity> PickAlongZ(float x = 0.0f, float y = 0.0f) {
    return LinePick(x, y, -10, 0, 0, 20, 0);
  }
};

TEST_F(Picking, DefaultShapeHitAtTheNearFaceInEveryMode) {
  struct Case {
    const char* name;
    int mode;
  };
  const Case cases[] = {{"sphere", 1}, {"polygons", 2}, {"box", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cube = CreateCube();
    EntityPickMode(cube, c.mode);
    EXPECT_EQ(PickAlongZ(), cube);
    EXPECT_EQ(PickedEntity(), cube);
    EXPECT_FLOAT_EQ(PickedTime(), 0.45f);
    EXPECT_FLOAT_EQ(PickedZ(), -1.0f);
    EXPECT_NEAR(PickedX(), 0.0f, 1e-6f);
    EXPECT_NEAR(PickedNZ(), -1.0f, 1e-6f);
    EXPECT_NEAR(PickedNX(), 0.0f, 1e-6f);
    // Only a triangle hit names a surface.
    EXPECT_EQ(PickedSurface(), c.mode == 2 ? GetSurface(cube, 1) : nullptr);
    FreeEntity(cube);
  }
}

TEST_F(Picking, ThickLineMeetsTheBoxEarlier) {
  Target(0, 0, 0);
  ASSERT_NE(LinePick(0, 0, -10, 0, 0, 20, 0.5f), nullptr);
  EXPECT_FLOAT_EQ(PickedTime(), 0.425f);
  // The contact point sits on the box, a radius behind the sphere's centre.
  EXPECT_FLOAT_EQ(PickedZ(), -1.0f);
}

TEST_F(Picking, NearestWinsAndATieGoesToTheLaterEntity) {
  const auto far_box = Target(0, 0, 5);
  const auto near_box = Target(0, 0, 0);
  EXPECT_EQ(PickAlongZ(), near_box);

  const auto twin = Target(0, 0, 0);
  EXPECT_EQ(PickAlongZ(), twin);
  // Becoming pickable again moves the first one to the end of the list.
  EntityPickMode(near_box, 0);
  EntityPickMode(near_box, 3);
  EXPECT_EQ(PickAlongZ(), near_box);
  EXPECT_FLOAT_EQ(PickedTime(), 0.45f);
  (void)far_box;
}

TEST_F(Picking, HiddenParentAndPickModeZeroArePassedOver) {
  const auto behind = Target(0, 0, 5);
  const auto parent = CreatePivot();
  const auto child = Target(0, 0, 0);
  EntityParent(child, parent);
  HideEntity(parent);
  EXPECT_EQ(PickAlongZ(), behind);
  ShowEntity(parent);
  EXPECT_EQ(PickAlongZ(), child);

  const auto unpickable = Target(0, 0, -5);
  EntityPickMode(unpickable, 0);
  EXPECT_EQ(PickAlongZ(), child);
}

TEST_F(Picking, MissKeepsAllButEntityAndTime) {
  const auto cube = CreateCube();
  EntityPickMode(cube, 2);
  ASSERT_EQ(LinePick(0.5f, 0.25f, -10, 0, 0, 20), cube);
  const auto surf = PickedSurface();
  const int tri = PickedTriangle();
  ASSERT_NE(surf, nullptr);

  EXPECT_EQ(PickAlongZ(50, 0), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);
  EXPECT_FLOAT_EQ(PickedX(), 0.5f);
  EXPECT_FLOAT_EQ(PickedY(), 0.25f);
  EXPECT_FLOAT_EQ(PickedZ(), -1.0f);
  EXPECT_NEAR(PickedNZ(), -1.0f, 1e-6f);
  EXPECT_EQ(PickedSurface(), surf);
  EXPECT_EQ(PickedTriangle(), tri);

  // An empty pick list misses the same way.
  EntityPickMode(cube, 0);
  picked_time = 0.3f;
  EXPECT_EQ(PickAlongZ(), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);
}

TEST_F(Picking, EntityVisibleLeavesTheResultsAlone) {
  const auto src = CreatePivot();
  const auto dest = CreatePivot();
  PositionEntity(src, 0, 0, -10);
  PositionEntity(dest, 0, 0, 10);
  const auto marker = Target(30, 0, 0);
  ASSERT_EQ(LinePick(30, 0, -10, 0, 0, 20), marker);

  EXPECT_EQ(EntityVisible(src, dest), 1);  // nothing in between
  const auto wall = Target(0, 0, 0);
  EXPECT_EQ(EntityVisible(src, dest), 0);
  EntityPickMode(dest, 3);
  PositionEntity(wall, 0, 0, 20);
  EXPECT_EQ(EntityVisible(src, dest), 1);  // the first thing hit is dest itself

  EXPECT_EQ(PickedEntity(), marker);
  EXPECT_FLOAT_EQ(PickedTime(), 0.45f);
  EXPECT_FLOAT_EQ(PickedX(), 30.0f);
  EXPECT_FLOAT_EQ(PickedZ(), -1.0f);
}

TEST_F(Picking, SurfaceAndTriangleOfAMultiSurfaceMesh) {
  const auto mesh = CreateMesh();
  for (int s = 0; s < 3; ++s) AddSquare(CreateSurface(mesh), 4.0f * s, 0, 0);
  EntityPickMode(mesh, 2);
  struct Case {
    float x, y;
    int surface, triangle;
  };
  // Triangle 0 of each square is its upper-right half, 1 its lower-left.
  const Case cases[] = {{0.5f, 0.6f, 1, 0}, {4.5f, 0.6f, 2, 0}, {3.5f, -0.6f, 2, 1}, {8.2f, -0.9f, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    ASSERT_EQ(PickAlongZ(c.x, c.y), mesh);
    EXPECT_EQ(PickedSurface(), GetSurface(mesh, c.surface));
    EXPECT_EQ(PickedTriangle(), c.triangle);
    EXPECT_FLOAT_EQ(PickedTime(), 0.5f);
  }
}

TEST_F(Picking, BoxHitAfterAPolygonHitNamesNoSurface) {
  // The wall is tested first and hit first; the nearer box then wins the pick.
  const auto wall = CreateMesh();
  AddSquare(CreateSurface(wall), 0, 0, 5);
  AddSquare(CreateSurface(wall), 0, 0, 5);
  EntityPickMode(wall, 2);
  const auto box = CreateCube();
  EntityPickMode(box, 3);
  ASSERT_EQ(PickAlongZ(0.5f, 0.5f), box);
  EXPECT_EQ(PickedSurface(), nullptr);
  EXPECT_EQ(PickedTriangle(), 0);
}

TEST_F(Picking, AnEntityDoesNotPickItselfFromInside) {
  for (const int mode : {1, 3}) {
    SCOPED_TRACE(mode == 1 ? "sphere" : "box");
    const auto self = Target(0, 0, 0, mode);
    const auto ahead = Target(0, 0, 6);
    EXPECT_EQ(EntityPick(self, 10), ahead);
    EXPECT_FLOAT_EQ(PickedTime(), 0.5f);

    const auto dest = CreatePivot();
    PositionEntity(dest, 0, 0, 3);
    EXPECT_EQ(EntityVisible(self, dest), 1);
    FreeEntity(self);
    FreeEntity(ahead);
    FreeEntity(dest);
  }
}

TEST_F(Picking, EntityPickFollowsTheEntitysForwardAxis) {
  const auto eye = CreatePivot();
  TurnEntity(eye, 0, -90, 0);  // now facing +x
  const auto target = Target(5, 0, 0);
  EXPECT_EQ(EntityPick(eye, 3), nullptr);
  EXPECT_EQ(EntityPick(eye, 10), target);
  EXPECT_FLOAT_EQ(PickedX(), 4.0f);
  EXPECT_NEAR(PickedNX(), -1.0f, 1e-6f);
}

TEST_F(Picking, ColliderRebuiltAfterScaleMeshAndSharedByCopies) {
  const auto cube = CreateCube();
  EntityPickMode(cube, 2);
  ASSERT_EQ(PickAlongZ(), cube);
  const MeshCollider* const first = cube->col_tree->c_col_tree;
  ASSERT_NE(first, nullptr);

  ScaleMesh(cube, 2, 2, 2);
  ASSERT_EQ(PickAlongZ(), cube);
  EXPECT_FLOAT_EQ(PickedTime(), 0.4f);

  const auto copy = std::dynamic_pointer_cast<TMesh>(CopyEntity(cube));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->col_tree, cube->col_tree);
  EntityPickMode(cube, 0);
  PositionEntity(copy, 0, 0, 1);
  const MeshCollider* const built = cube->col_tree->c_col_tree;
  ASSERT_EQ(PickAlongZ(), copy);
  EXPECT_FLOAT_EQ(PickedTime(), 0.45f);
  EXPECT_EQ(copy->col_tree->c_col_tree, built);  // no rebuild for the copy

  // The collider outlives the template while a copy holds it.
  const std::weak_ptr<TColTree> tree = cube->col_tree;
  FreeEntity(cube);
  EXPECT_FALSE(tree.expired());
  ASSERT_EQ(PickAlongZ(), copy);
  FreeEntity(copy);
}

TEST_F(Picking, SurfacesPastSixtyFiveThousandVerticesKeepTheirOwnVertices) {
  // The first surface fills all 65 536 vertex numbers far off the line, so the
  // second surface's vertices are numbered from 65 536 in the collider.
  const auto mesh = CreateMesh();
  const auto crowded = CreateSurface(mesh);
  for (int v = 0; v < 65536; ++v) AddVertex(crowded, 100.0f + static_cast<float>(v % 3), static_cast<float>(v % 2), 0);
  AddTriangle(crowded, 0, 1, 2);
  AddSquare(CreateSurface(mesh), 0, 0, 0);
  EntityPickMode(mesh, 2);
  ASSERT_EQ(PickAlongZ(0.5f, 0.5f), mesh);
  EXPECT_EQ(PickedSurface(), GetSurface(mesh, 2));
}

TEST_F(Picking, ClearWorldForgetsThePickedEntity) {
  const auto cube = CreateCube();
  EntityPickMode(cube, 2);
  ASSERT_EQ(PickAlongZ(), cube);
  ClearWorld(1, 0, 0);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedSurface(), nullptr);
  EXPECT_FLOAT_EQ(PickedTime(), 0.45f);
}

}  // namespace
