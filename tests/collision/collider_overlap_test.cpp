// Mesh-against-mesh overlap and its triangle-against-triangle test.
#include <gtest/gtest.h>

#include "collision/collision_support.h"

namespace {
// kFlat lies in z = 0; kUpright spans z -1 to 1 and crosses z = 0 at the origin, inside kFlat.
const std::array<ColVector, 3> kFlat = {ColVector{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
const std::array<ColVector, 3> kUpright = {ColVector{0, 0, -1}, {0, 0, 1}, {0.2f, 0.5f, 0}};
}  // namespace

TEST(ColliderOverlap, TriangleEdgesCrossingTheOther) {
  const ColVector flat[3] = {kFlat[0], kFlat[1], kFlat[2]};
  const ColVector upright[3] = {kUpright[0], kUpright[1], kUpright[2]};
  EXPECT_EQ(col_tri_tri_test(flat, upright), 1);  // the upright's edge 0-1 pierces the flat one
  // x = 5 is beyond kFlat's x range of -1 to 1.
  const ColVector far[3] = {{5, 0, -1}, {5, 0, 1}, {5, 1, 0}};
  EXPECT_EQ(col_tri_tri_test(flat, far), 0);
  // A copy of kFlat at z = 1 is parallel and never meets it.
  const ColVector parallel[3] = {{-1, -1, 1}, {1, -1, 1}, {0, 1, 1}};
  EXPECT_EQ(col_tri_tri_test(flat, parallel), 0);
}

TEST(ColliderOverlap, MovedMeshes) {
  std::vector<std::array<ColVector, 3>> many(20, kUpright);
  for (int i = 0; i < 20; ++i) {
    // Copy i moves 10*(i+1) along x, from 10 to 200.
    for (ColVector& v : many[i]) v.x += 10.0f * static_cast<float>(i + 1);  // all far to the side
  }
  // Only triangle 13 is put back at the origin, so the identity overlap comes from it alone.
  many[13] = kUpright;
  const ColliderPtr a = MakeSoup(many);
  const ColliderPtr b = MakeSoup({kFlat});
  const ColTransform identity;
  EXPECT_EQ(col_collider_overlap(a.get(), b.get(), &identity), 1);
  // A 3-unit z offset puts the upright's z range of -1 to 1 clear of z = 0.
  const ColTransform lifted{ColMatrix{}, {0, 0, 3}};
  EXPECT_EQ(col_collider_overlap(a.get(), b.get(), &lifted), 0);
  const ColTransform back{ColMatrix{}, {-150, 0, 0}};  // moves triangle 14 onto the flat one
  EXPECT_EQ(col_collider_overlap(a.get(), b.get(), &back), 1);
  // A collider with no triangles overlaps nothing.
  const ColliderPtr empty = MakeCollider({}, {});
  EXPECT_EQ(col_collider_overlap(empty.get(), b.get(), &identity), 0);
}
