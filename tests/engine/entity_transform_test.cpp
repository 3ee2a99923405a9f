// Entity transforms: the engine's left-handed conventions, global setters and
// queries under rotated and scaled parents, re-parenting and the transforms
// between spaces, all checked against matrices computed independently.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/api.h"
#include "test_entity.h"

using EntityTransform = EngineWorld;

// Each case builds a new entity, applies one action and reads all six values back with the global
// flag set, so no case sees another's state. The block after the loop uses the flat interface and
// checks what the entity stores internally.
TEST_F(EntityTransform, Conventions) {
  struct Case {
    const char* what;
    void (*act)(TEntity&);
    float x, y, z, pitch, yaw, roll;  // expected global read-back
  };
  const Case cases[] = {
      {"position z is stored negated", [](TEntity& e) { e.PositionEntity(0, 0, 5); }, 0, 0, 5, 0, 0, 0},
      {"positive pitch", [](TEntity& e) { e.RotateEntity(30, 0, 0); }, 0, 0, 0, 30, 0, 0},
      {"yaw 180 reads +180", [](TEntity& e) { e.RotateEntity(0, 180, 0); }, 0, 0, 0, 0, 180, 0},
      {"roll", [](TEntity& e) { e.RotateEntity(0, 0, 45); }, 0, 0, 0, 0, 0, 45},
      {"move after yaw -90 goes +x",
       [](TEntity& e) {
         // Yaw -90 turns the local forward axis, +z, onto world +x, so moving 1 along local z ends
         // at x = 1.
         e.RotateEntity(0, -90, 0);
         e.MoveEntity(0, 0, 1);
       },
       1, 0, 0, 0, -90, 0},
      {"move after pitch 90 goes down",
       [](TEntity& e) {
         // Pitch 90 tips the forward axis straight down, so moving 2 along local z ends at y = -2.
         e.RotateEntity(90, 0, 0);
         e.MoveEntity(0, 0, 2);
       },
       0, -2, 0, 90, 0, 0},
      {"translate ignores rotation",
       [](TEntity& e) {
         // TranslateEntity moves along world axes, so the yaw of 70 leaves the offset at exactly
         // 1, 2, 3.
         e.RotateEntity(0, 70, 0);
         e.TranslateEntity(1, 2, 3);
       },
       1, 2, 3, 0, 70, 0},
      {"turn accumulates, global flag or not",
       [](TEntity& e) {
         // Both turns add 10 to pitch whatever the last argument is, giving pitch 20; only the
         // second adds yaw, giving 20.
         e.TurnEntity(10, 0, 0, 1);
         e.TurnEntity(10, 20, 0, 0);
       },
       0, 0, 0, 20, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = TTestEntity::Create();
    c.act(*e);
    EXPECT_NEAR(e->EntityX(1), c.x, 1e-5);
    EXPECT_NEAR(e->EntityY(1), c.y, 1e-5);
    EXPECT_NEAR(e->EntityZ(1), c.z, 1e-5);
    EXPECT_NEAR(e->EntityPitch(1), c.pitch, 1e-4);
    EXPECT_NEAR(e->EntityYaw(1), c.yaw, 1e-4);
    EXPECT_NEAR(e->EntityRoll(1), c.roll, 1e-4);
  }

  // Internally z and pitch are kept negated: position z 5 is stored as pz = -5, and pitch 30 as rx
  // = -30. The getters undo this.
  auto e = TTestEntity::Create();
  PositionEntity(e, 0, 0, 5);
  EXPECT_EQ(e->pz, -5.0f);
  // The translation sits in grid[3], so grid[3][2] is the stored, negated z.
  EXPECT_EQ(e->mat.grid[3][2], -5.0f);
  EXPECT_EQ(EntityZ(e), 5.0f);
  RotateEntity(e, 30, 0, 0);
  EXPECT_EQ(e->rx, -30.0f);
  EXPECT_EQ(EntityPitch(e), 30.0f);
  RotateEntity(e, 0, 180, 0);
  EXPECT_EQ(EntityYaw(e, 1), 180.0f);  // exactly +180: the tiny x component is snapped first
  // GetMatElement reads the same matrix cell that global EntityX reports.
  EXPECT_EQ(GetMatElement(e, 3, 0), EntityX(e, 1));
}

// The child's matrix must equal the parent's local transform times the child's, each built
// separately by D4::Local from position, pitch, yaw, roll and uniform scale.
TEST_F(EntityTransform, GlobalMatrixIsParentTimesLocal) {
  auto parent = TTestEntity::Create();
  PositionEntity(parent, 1, 2, 3);
  RotateEntity(parent, 10, 20, 30);
  ScaleEntity(parent, 2, 2, 2);
  auto child = TTestEntity::Create(parent);
  PositionEntity(child, -4, 5, 6);
  RotateEntity(child, -15, 40, 5);
  ScaleEntity(child, 0.5f, 0.5f, 0.5f);
  const D4 want = D4::Local(1, 2, 3, 10, 20, 30, 2) * D4::Local(-4, 5, 6, -15, 40, 5, 0.5);
  ExpectMatrixNear(child->mat, want);
  // The global scale is the product, 2 × 0.5 = 1, while the local reading stays exactly 0.5.
  EXPECT_NEAR(EntityScaleX(child, 1), 1.0f, 1e-6);
  EXPECT_EQ(EntityScaleX(child, 0), 0.5f);
}

TEST_F(EntityTransform, GlobalPositionUnderRotatedScaledParents) {
  struct Parent {
    float pitch, yaw, roll, scale;
  };
  // Identity, a single yaw, compound turns, and uniform scales of 2.5 and 0.25.
  const Parent parents[] = {{0, 0, 0, 1}, {0, 90, 0, 1}, {35, -120, 60, 1}, {-20, 45, 170, 2.5f}, {80, 10, -30, 0.25f}};
  for (const Parent& p : parents) {
    SCOPED_TRACE(testing::Message() << p.pitch << " " << p.yaw << " " << p.roll << " x" << p.scale);
    auto parent = TTestEntity::Create();
    PositionEntity(parent, 3, -7, 11);
    RotateEntity(parent, p.pitch, p.yaw, p.roll);
    ScaleEntity(parent, p.scale, p.scale, p.scale);
    auto child = TTestEntity::Create(parent);
    // The last argument 1 makes these world coordinates, so the engine must find the local
    // position that lands at (5, 6, -8) under each parent.
    PositionEntity(child, 5, 6, -8, 1);
    EXPECT_NEAR(EntityX(child, 1), 5.0f, 1e-4);
    EXPECT_NEAR(EntityY(child, 1), 6.0f, 1e-4);
    EXPECT_NEAR(EntityZ(child, 1), -8.0f, 1e-4);
    // The stored local position, put through the parent computed independently.
    const D4 world = D4::Local(3, -7, 11, p.pitch, p.yaw, p.roll, p.scale) * D4::T(child->px, child->py, child->pz);
    // D4 works in the stored space, where z is negated, so world z -8 shows up as m[2][3] = 8.
    // Column 3 holds the translation.
    EXPECT_NEAR(world.m[0][3], 5.0, 1e-4);
    EXPECT_NEAR(world.m[1][3], 6.0, 1e-4);
    EXPECT_NEAR(world.m[2][3], 8.0, 1e-4);

    // TFormPoint both ways between the child's space and the world.
    TFormPoint(1, 2, 3, child, nullptr);
    // The point goes in with z negated and comes out negated back, matching the stored convention:
    // (1, 2, 3) becomes T(1, 2, -3).
    const D4 expect = world * D4::T(1, 2, -3);
    EXPECT_NEAR(TFormedX(), expect.m[0][3], 1e-4);
    EXPECT_NEAR(TFormedY(), expect.m[1][3], 1e-4);
    EXPECT_NEAR(TFormedZ(), -expect.m[2][3], 1e-4);
    // Carrying the result from the world back into the child's space must give (1, 2, 3) again.
    TFormPoint(TFormedX(), TFormedY(), TFormedZ(), nullptr, child);
    EXPECT_NEAR(TFormedX(), 1.0f, 1e-4);
    EXPECT_NEAR(TFormedY(), 2.0f, 1e-4);
    EXPECT_NEAR(TFormedZ(), 3.0f, 1e-4);
    TFormPoint(0, 0, 0, child, nullptr);
    EXPECT_NEAR(TFormedX(), 5.0f, 1e-4);
    // The child's own global position, taken into its own space, is its origin.
    TFormPoint(EntityX(child, 1), EntityY(child, 1), EntityZ(child, 1), nullptr, child);
    EXPECT_NEAR(TFormedX(), 0.0f, 1e-4);
    EXPECT_NEAR(TFormedY(), 0.0f, 1e-4);
    EXPECT_NEAR(TFormedZ(), 0.0f, 1e-4);
  }
}

// Vectors and normals drop translation, so the position (100, 200, 300) must not appear in any
// result.
TEST_F(EntityTransform, VectorAndNormalIgnoreTranslation) {
  auto e = TTestEntity::Create();
  PositionEntity(e, 100, 200, 300);
  RotateEntity(e, 0, -90, 0);
  ScaleEntity(e, 3, 3, 3);
  TFormVector(0, 0, 1, e, nullptr);  // forward after yaw -90 is +x, times the scale
  EXPECT_NEAR(TFormedX(), 3.0f, 1e-5);
  EXPECT_NEAR(TFormedY(), 0.0f, 1e-5);
  EXPECT_NEAR(TFormedZ(), 0.0f, 1e-5);
  // The normal comes back at unit length: x is 1, not the scaled 3.
  TFormNormal(0, 0, 1, e, nullptr);
  EXPECT_NEAR(TFormedX(), 1.0f, 1e-6);
  // From the world into e's space, the yaw and the scale of 3 are undone, and (3, 0, 0) becomes
  // the local forward axis (0, 0, 1).
  TFormVector(3, 0, 0, nullptr, e);
  EXPECT_NEAR(TFormedX(), 0.0f, 1e-5);
  EXPECT_NEAR(TFormedZ(), 1.0f, 1e-5);
  // Entity to entity: the second entity faces the opposite way.
  auto other = TTestEntity::Create();
  // Yaw +90 faces -x. So e's forward, which is +x with length 3, lies along other's -z and reads
  // -3.
  RotateEntity(other, 0, 90, 0);
  TFormVector(0, 0, 1, e, other);
  EXPECT_NEAR(TFormedZ(), -3.0f, 1e-5);
}

TEST_F(EntityTransform, ReparentKeepingTheWorldPlace) {
  // Parent turned about one axis and scaled uniformly: position and rotation both survive.
  auto e = TTestEntity::Create();
  PositionEntity(e, 4, -2, 9);
  RotateEntity(e, 20, 35, -10);
  auto p = TTestEntity::Create();
  PositionEntity(p, -3, 1, 2);
  RotateEntity(p, 0, 50, 0);
  ScaleEntity(p, 2, 2, 2);
  // Flag 1 keeps the world position, rotation and scale across the re-parenting.
  EntityParent(e, p, 1);
  EXPECT_EQ(GetParent(e), p);
  EXPECT_NEAR(EntityX(e, 1), 4.0f, 1e-4);
  EXPECT_NEAR(EntityY(e, 1), -2.0f, 1e-4);
  EXPECT_NEAR(EntityZ(e, 1), 9.0f, 1e-4);
  EXPECT_NEAR(EntityPitch(e, 1), 20.0f, 1e-3);
  EXPECT_NEAR(EntityYaw(e, 1), 35.0f, 1e-3);
  EXPECT_NEAR(EntityRoll(e, 1), -10.0f, 1e-3);
  // Reads 1 although the new parent has scale 2: the child's own scale makes up the difference.
  EXPECT_NEAR(EntityScaleX(e, 1), 1.0f, 1e-6);
  ExpectMatrixNear(e->mat, D4::Local(4, -2, 9, 20, 35, -10, 1));

  // Under a parent turned about all three axes the position is still exact.
  auto q = TTestEntity::Create();
  PositionEntity(q, 7, 7, -7);
  RotateEntity(q, 30, -70, 110);
  ScaleEntity(q, 0.5f, 0.5f, 0.5f);
  // Only the position is checked under this parent.
  EntityParent(e, q, 1);
  EXPECT_NEAR(EntityX(e, 1), 4.0f, 1e-4);
  EXPECT_NEAR(EntityY(e, 1), -2.0f, 1e-4);
  EXPECT_NEAR(EntityZ(e, 1), 9.0f, 1e-4);

  // Back to the root: the world place stays.
  EntityParent(e, nullptr, 0);
  EXPECT_EQ(GetParent(e), nullptr);
  // Detaching also empties the old parent's child list.
  EXPECT_EQ(q->CountChildren(), 0);
  EXPECT_NEAR(EntityX(e, 0), 4.0f, 1e-4);
  EXPECT_NEAR(EntityZ(e, 0), 9.0f, 1e-4);
}

// Flag 0 keeps the local values as they were, so the entity moves with its new parent.
TEST_F(EntityTransform, ReparentWithoutKeepMakesTheGlobalValuesLocal) {
  auto e = TTestEntity::Create();
  PositionEntity(e, 1, 2, 3);
  auto grandchild = TTestEntity::Create(e);
  PositionEntity(grandchild, 0, 0, 1);
  auto p = TTestEntity::Create();
  PositionEntity(p, 10, 0, 0);
  RotateEntity(p, 0, -90, 0);
  EntityParent(e, p, 0);
  // Exact equality: the local values are left untouched.
  EXPECT_EQ(EntityX(e), 1.0f);
  EXPECT_EQ(EntityZ(e), 3.0f);
  const D4 want = D4::Local(10, 0, 0, 0, -90, 0, 1) * D4::Local(1, 2, 3, 0, 0, 0, 1);
  ExpectMatrixNear(e->mat, want);
  // The descendants follow at once, not at the entity's next transform.
  ExpectMatrixNear(grandchild->mat, want * D4::T(0, 0, -1));
}

TEST_F(EntityTransform, PointAndDeltas) {
  auto e = TTestEntity::Create();
  auto target = TTestEntity::Create();
  PositionEntity(target, 5, 5, 5);
  PointEntity(e, target);
  EXPECT_NEAR(DeltaYaw(e, target), EntityYaw(e, 1), 1e-4);
  EXPECT_NEAR(DeltaPitch(e, target), EntityPitch(e, 1), 1e-4);
  // The forward axis now points at the target.
  TFormVector(0, 0, 1, e, nullptr);
  // The target is at distance √(5² + 5² + 5²) = √75 ≈ 8.66, so each component of the unit forward
  // vector is 5 / √75.
  const float n = std::sqrt(75.0f);
  EXPECT_NEAR(TFormedX(), 5 / n, 1e-5);
  EXPECT_NEAR(TFormedY(), 5 / n, 1e-5);
  EXPECT_NEAR(TFormedZ(), 5 / n, 1e-5);
  EXPECT_NEAR(EntityDistance(e, target), n, 1e-5);
  EXPECT_NEAR(e->EntityDistanceSquared0(target), 75.0f, 1e-4);
  // Equal +x and +z lies halfway between yaw 0 (+z) and yaw -90 (+x), so the yaw is -45.
  EXPECT_NEAR(DeltaYaw(e, target), -45.0f, 1e-4);
}
