// Collision rules and the collision pass of UpdateWorld: rule replacement and
// clearing, stopping and sliding against spheres and boxes, targets placed and
// turned in the world, movers that did not move or are hidden, and the impacts
// recorded on the mover.
#include "engine/collision_pass.h"

#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/collision_rules.h"
#include "test_entity.h"

namespace {

class CollisionPass : public EngineWorld {
 protected:
  void TearDown() override {
    ClearCollisions();
    EngineWorld::TearDown();
  }

  // A pivot of the type at the position, radius 1, its old position there too.
  static std::shared_ptr<TPivot> Body(int type, float x, float y, float z) {
    auto e = CreatePivot();
    PositionEntity(e, x, y, z);
    EntityType(e, type);
    return e;
  }
};

TEST_F(CollisionPass, RulesAreOnePerPairAndKeepTheirPlace) {
  Collisions(1, 2, 2, 2);
  Collisions(3, 4, 3, 3);
  Collisions(1, 2, 1, 1);
  ASSERT_EQ(collision_pair_list.Count(), 2);
  const auto first = collision_pair_list.First();
  EXPECT_EQ(first->src_type, 1);
  EXPECT_EQ(first->des_type, 2);
  EXPECT_EQ(first->col_method, 1);
  EXPECT_EQ(first->response, 1);
  EXPECT_EQ(collision_pair_list.Last()->src_type, 3);

  EXPECT_EQ(ClearCollisions(), 0);
  EXPECT_TRUE(collision_pair_list.IsEmpty());

  Collisions(1, 2, 1, 1);
  ClearWorld(1, 0, 0);
  EXPECT_TRUE(collision_pair_list.IsEmpty());
}

TEST_F(CollisionPass, SphereStopsAHeadOnMover) {
  // The target sits at z = 5 (stored negated), so its transform must come back
  // into the caller's convention for the contact to be right.
  const auto target = Body(2, 0, 0, 5);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 2, 1, 1);
  PositionEntity(mover, 0, 0, 0);
  UpdateWorld();

  EXPECT_NEAR(EntityZ(mover, 1), 7.001f, 1e-4f);
  EXPECT_EQ(EntityX(mover, 1), 0.0f);
  ASSERT_EQ(CountCollisions(mover), 1);
  EXPECT_NEAR(CollisionZ(mover, 1), 6.0f, 1e-4f);
  EXPECT_NEAR(CollisionNZ(mover, 1), 1.0f, 1e-5f);
  EXPECT_NEAR(CollisionTime(mover, 1), 13.0f / 20.0f, 1e-5f);
  EXPECT_EQ(CollisionEntity(mover, 1), target);
  EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
  EXPECT_EQ(CollisionTriangle(mover, 1), 0);
  EXPECT_EQ(EntityCollided(mover, 2), target);
  // The old position is where the pass left the mover.
  EXPECT_EQ(mover->old_z, EntityZ(mover, 1));
  EXPECT_EQ(CountCollisions(target), 0);
}

TEST_F(CollisionPass, BoxSlidesTheMoverAlongItsFace) {
  const auto target = Body(2, 0, 0, 0);
  EntityBox(target, -5, -5, -5, 10, 10, 10);
  const auto mover = Body(1, 0, 0, 10);
  Collisions(1, 2, 3, 2);
  PositionEntity(mover, 3, 0, -10);
  UpdateWorld();
  EXPECT_NEAR(EntityX(mover, 1), 3.0f, 1e-4f);
  EXPECT_NEAR(EntityZ(mover, 1), 6.001f, 1e-4f);
  ASSERT_EQ(CountCollisions(mover), 1);
  EXPECT_NEAR(CollisionZ(mover, 1), 5.0f, 1e-4f);
}

TEST_F(CollisionPass, TurnedBoxIsTestedInItsWorldPlace) {
  // Deep along the target's own z; turned to face +x, that depth lies along x.
  const auto target = Body(2, 0, 0, 0);
  EntityBox(target, -1, -1, -1, 2, 2, 10);
  RotateEntity(target, 0, -90, 0);
  const auto mover = Body(1, 20, 0, 0);
  Collisions(1, 2, 3, 1);
  PositionEntity(mover, 0, 0, 0);
  UpdateWorld();
  EXPECT_NEAR(EntityX(mover, 1), 10.001f, 1e-3f);
  EXPECT_NEAR(CollisionNX(mover, 1), 1.0f, 1e-5f);
}

// True when every corner of the surface's triangle lies at the z.
bool TriangleAtZ(const std::shared_ptr<TSurface>& surf, int tri, float z) {
  for (int corner = 0; corner < 3; ++corner) {
    if (VertexZ(surf, TriangleVertex(surf, tri, corner)) != z) return false;
  }
  return true;
}

TEST_F(CollisionPass, PolygonsRecordTheSurfaceAndTriangleHit) {
  // The cube's +z face, copied into the second surface of a mesh whose first
  // surface lies far off: the kit numbers the surfaces from 1 and the second
  // surface's corners follow the first's three vertices.
  const auto cube = CreateCube();
  const auto cube_surface = GetSurface(cube, 1);
  const auto wall = CreateMesh();
  const auto far_off = CreateSurface(wall);
  AddTriangle(far_off, AddVertex(far_off, 100, 0, 0), AddVertex(far_off, 101, 0, 0), AddVertex(far_off, 100, 1, 0));
  const auto face = CreateSurface(wall);
  for (int tri = 0; tri < CountTriangles(cube_surface); ++tri) {
    if (!TriangleAtZ(cube_surface, tri, 1.0f)) continue;
    int corners[3];
    for (int corner = 0; corner < 3; ++corner) {
      const int v = TriangleVertex(cube_surface, tri, corner);
      corners[corner] = AddVertex(face, VertexX(cube_surface, v), VertexY(cube_surface, v), 1.0f);
    }
    AddTriangle(face, corners[0], corners[1], corners[2]);
  }
  ASSERT_EQ(CountTriangles(face), 2);

  for (const auto& target : {std::shared_ptr<TMesh>(cube), wall}) {
    SCOPED_TRACE(target == cube ? "cube" : "wall");
    EntityType(target, 2);
    const auto mover = Body(1, 0.25f, 0.5f, 10);
    Collisions(1, 2, 2, 1);
    PositionEntity(mover, 0.25f, 0.5f, 0);
    UpdateWorld();
    EXPECT_NEAR(EntityZ(mover, 1), 2.001f, 1e-4f);
    ASSERT_EQ(CountCollisions(mover), 1);
    const auto surf = CollisionSurface(mover, 1);
    EXPECT_EQ(surf, target == cube ? cube_surface : face);
    if (surf) {
      EXPECT_TRUE(TriangleAtZ(surf, CollisionTriangle(mover, 1), 1.0f));
    }
    FreeEntity(mover);
    EntityType(target, 0);
  }
}

TEST_F(CollisionPass, MoverThatDidNotMoveTestsNothing) {
  const auto target = Body(2, 0, 0, 0);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 2, 1, 1);
  PositionEntity(mover, 0, 0, 0);
  UpdateWorld();
  ASSERT_EQ(CountCollisions(mover), 1);

  // Now overlapping the target, but not moved since the last pass.
  PositionEntity(mover, 0, 0, 0.5f);
  ResetEntity(mover);
  UpdateWorld();
  EXPECT_EQ(CountCollisions(mover), 0);
  EXPECT_EQ(EntityZ(mover, 1), 0.5f);
}

TEST_F(CollisionPass, WithoutRulesThePassMovesNothingAndEmptiesImpacts) {
  Body(2, 0, 0, 0);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 2, 1, 1);
  PositionEntity(mover, 0, 0, 0);
  UpdateWorld();
  ASSERT_EQ(CountCollisions(mover), 1);

  ClearCollisions();
  PositionEntity(mover, 0, 0, -20);
  UpdateWorld();
  EXPECT_EQ(CountCollisions(mover), 0);
  EXPECT_EQ(EntityZ(mover, 1), -20.0f);
  EXPECT_EQ(mover->old_z, -20.0f);
}

TEST_F(CollisionPass, HiddenMoverKeepsItsOldPositionUntilShown) {
  Body(2, 0, 0, 0);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 2, 1, 1);
  HideEntity(mover);
  PositionEntity(mover, 0, 0, 10);
  UpdateWorld();
  EXPECT_EQ(mover->old_z, 20.0f);
  EXPECT_EQ(EntityZ(mover, 1), 10.0f);

  // Shown again, it sweeps the whole way from z = 20 and still stops.
  ShowEntity(mover);
  PositionEntity(mover, 0, 0, -10);
  UpdateWorld();
  EXPECT_NEAR(EntityZ(mover, 1), 2.001f, 1e-4f);
}

TEST_F(CollisionPass, HiddenTargetsAndTheMoverItselfAreNotObstacles) {
  const auto target = Body(1, 0, 0, 0);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 1, 1, 1);  // movers of type 1 against type 1, itself included
  HideEntity(target);
  PositionEntity(mover, 0, 0, -20);
  UpdateWorld();
  EXPECT_EQ(EntityZ(mover, 1), -20.0f);
  EXPECT_EQ(CountCollisions(mover), 0);
}

TEST_F(CollisionPass, RulesNamingTypesOutsideTheSlotsAreSkipped) {
  Body(2, 0, 0, 0);
  const auto mover = Body(1, 0, 0, 20);
  Collisions(1, 100, 1, 1);
  Collisions(1, -1, 1, 1);
  Collisions(-1, 2, 1, 1);
  Collisions(1, 3, 1, 1);  // no entity ever had type 3
  PositionEntity(mover, 0, 0, -20);
  UpdateWorld();
  EXPECT_EQ(EntityZ(mover, 1), -20.0f);
}

TEST_F(CollisionPass, LaterMoversMeetTheCorrectedPositionsOfEarlierOnes) {
  // Type 1 is processed before type 2: the first mover is stopped by the wall
  // of type 3, and the second stops against it where it was left.
  Body(3, 0, 0, 0);
  const auto first = Body(1, 0, 0, 20);
  const auto second = Body(2, 0, 0, 40);
  Collisions(1, 3, 1, 1);
  Collisions(2, 1, 1, 1);
  PositionEntity(first, 0, 0, 0);
  PositionEntity(second, 0, 0, 0);
  UpdateWorld();
  EXPECT_NEAR(EntityZ(first, 1), 2.001f, 1e-4f);
  EXPECT_NEAR(EntityZ(second, 1), 4.002f, 1e-3f);
  EXPECT_EQ(CollisionEntity(second, 1), first);
}

TEST_F(CollisionPass, EntityMovedComparesTheGlobalPosition) {
  const auto parent = CreatePivot();
  const auto child = CreatePivot(parent);
  EntityType(child, 1);
  EXPECT_EQ(EntityMoved(*child), 0);
  MoveEntity(parent, 0, 1, 0);
  EXPECT_EQ(EntityMoved(*child), 1);
}

}  // namespace
