// Collision response: stopping, sliding, the length limits, creases between
// two planes, abandoned moves and the final position in world units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/collision/collision.h"

namespace {

struct InfoDeleter {
  void operator()(ColInfo* info) const { col_info_free(info); }
};
using InfoPtr = std::unique_ptr<ColInfo, InfoDeleter>;

InfoPtr Move(const ColVector& from, const ColVector& to, const ColVector& radii = {1, 1, 1}) {
  return InfoPtr(col_info_new(&to, &from, &radii));
}

ColHit Hit(float time, const ColVector& normal) {
  ColHit hit;
  hit.time = time;
  hit.normal = normal;
  return hit;
}

void ExpectNear(const ColVector& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

float Distance(const ColPlane& plane, const ColVector& p) {
  return col_dot(plane.normal, p) + plane.d;
}

}  // namespace

TEST(ColResponse, StopEndsAtThePushedOffContact) {
  auto info = Move({0, 0, 5}, {0, 0, -5});
  ColHit hit = Hit(0.4f, {0, 0, 1});
  EXPECT_EQ(col_respond(info.get(), &hit, kColResponseStop), 0);
  EXPECT_NEAR(hit.time, 0.3999f, 1e-6f);
  ExpectNear(info->source, 0, 0, 1.001f);
  ExpectNear(info->destination, 0, 0, 1.001f);
  EXPECT_EQ(info->steps, 1);
  EXPECT_FLOAT_EQ(col_picked_z(), 0.0f);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_NEAR(col_final_z(), 1.001f, 1e-5f);
}

TEST(ColResponse, SlideRunsAlongThePlaneAndEndsAtTheProjectedDestination) {
  auto info = Move({0, 0, 5}, {3, 0, -5});
  ColHit hit = Hit(0.4f, {0, 0, 1});
  ASSERT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 1);
  ExpectNear(info->source, 1.1997f, 0, 1.001f);
  ExpectNear(info->destination, 3, 0, 1.001f);
  ExpectNear(info->sweep.direction, 1.8003f, 0, 0);
  EXPECT_EQ(info->plane_count, 1);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_NEAR(col_final_x(), 3.0f, 1e-5f);
  EXPECT_NEAR(col_final_z(), 1.001f, 1e-5f);
}

TEST(ColResponse, MotionStraightIntoAWallEndsAtTheContact) {
  auto info = Move({0, 0, 5}, {0, 0, -5});
  ColHit hit = Hit(0.4f, {0, 0, 1});
  EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 0);
  ExpectNear(info->destination, 0, 0, 1.001f);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_NEAR(col_final_z(), 1.001f, 1e-5f);
}

// A wall x = 0 hit at time 0.4 by a move with a vertical and a z part: the slide
// is (0, 1.8003, 2.4004) before any limit.
TEST(ColResponse, LengthLimitsOfTheTwoSlides) {
  {
    auto info = Move({5, 0, 0}, {-5, 3, 4});
    info->length_left = 1.0f;
    ColHit hit = Hit(0.4f, {1, 0, 0});
    ASSERT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 1);
    EXPECT_NEAR(col_length(info->sweep.direction), 0.6001f, 1e-5f);
  }
  {
    auto info = Move({5, 0, 0}, {-5, 3, 4});
    info->flat_length_left = 1.0f;
    ColHit hit = Hit(0.4f, {1, 0, 0});
    ASSERT_EQ(col_respond(info.get(), &hit, kColResponseSlideFlat), 1);
    const ColVector& v = info->sweep.direction;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 0.6001f, 1e-5f);
    EXPECT_NEAR(v.y / v.z, 1.8003f / 2.4004f, 1e-5f);  // scaled as a whole
  }
  {
    // Slid straight up: nothing horizontal is left, so the flat slide ends.
    auto info = Move({5, 0, 0}, {-5, 3, 0});
    ColHit hit = Hit(0.4f, {1, 0, 0});
    EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlideFlat), 0);
    ExpectNear(info->destination, 1.001f, 1.1997f, 0);
  }
}

TEST(ColResponse, AcuteCornerSlidesAlongTheCreaseKeepingBothPlanes) {
  auto info = Move({5, 0, 5}, {-5, 5, -5});
  ColHit first = Hit(0.4f, {1, 0, 0});
  ASSERT_EQ(col_respond(info.get(), &first, kColResponseSlide), 1);
  ExpectNear(info->destination, 1.001f, 5, -5);

  // The wall -x + z = -3, facing (-1, 0, 1): the slide along x = 1.001 meets it
  // and the projection onto it lies behind the first wall.
  const float root_half = std::sqrt(0.5f);
  const ColVector n{-root_half, 0, root_half};
  const float touch_z = std::sqrt(2.0f) - 3.0f + 1.001f;
  ColHit second = Hit((info->sweep.origin.z - touch_z) / -info->sweep.direction.z, n);
  ASSERT_EQ(col_respond(info.get(), &second, kColResponseSlide), 1);
  EXPECT_EQ(info->plane_count, 2);
  EXPECT_EQ(info->steps, 2);
  EXPECT_NEAR(Distance(info->planes[0], info->destination), 0.0f, 1e-4f);
  EXPECT_NEAR(Distance(info->planes[1], info->destination), 0.0f, 1e-4f);
  // The crease of the two walls runs along y.
  EXPECT_NEAR(info->sweep.direction.x, 0.0f, 1e-4f);
  EXPECT_NEAR(info->sweep.direction.z, 0.0f, 1e-4f);
  EXPECT_GT(info->sweep.direction.y, 1.0f);
}

TEST(ColResponse, ProjectionInFrontOfTheKeptPlaneReplacesIt) {
  auto info = Move({5, 0, 5}, {-5, 0, -5});
  ColHit first = Hit(0.4f, {1, 0, 0});
  ASSERT_EQ(col_respond(info.get(), &first, kColResponseSlide), 1);
  // An obtuse corner: the projection moves away from the first wall.
  const float root_half = std::sqrt(0.5f);
  ColHit second = Hit(0.5f, {root_half, 0, root_half});
  ASSERT_EQ(col_respond(info.get(), &second, kColResponseSlide), 1);
  EXPECT_EQ(info->plane_count, 1);
  EXPECT_EQ(info->planes[0].normal.z, root_half);
}

TEST(ColResponse, ContactBehindATwoPlaneCreaseEndsTheMove) {
  auto info = Move({0, 0, 0}, {0, 0, -5});
  info->plane_count = 2;
  info->planes[0] = ColPlane{{1, 0, 0}, 0};
  info->planes[1] = ColPlane{{0, 1, 0}, 0};
  ColVector* before = &info->source;
  ColHit hit = Hit(0.0f, {-1, 0, 0});  // projects the destination to x = -0.001
  EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 0);
  EXPECT_EQ(info->steps, 1);
  ExpectNear(info->destination, before->x, before->y, before->z);
}

TEST(ColResponse, AbandonedMovesEndAtTheStart) {
  {
    // Wedged behind a kept wall by a parallel or opposite one: no crease.
    for (const float nx : {1.0f, -1.0f}) {
      auto info = Move({0.5f, 0, 5}, {0.5f, 0, -5});
      info->plane_count = 1;
      info->planes[0] = ColPlane{{1, 0, 0}, -1};
      ColHit hit = Hit(0.5f, {nx, 0, 0});
      EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 0);
      EXPECT_EQ(info->steps, kColStepLimit);
      ASSERT_EQ(col_final_position(info.get()), 1);
      EXPECT_EQ(col_final_x(), 0.5f);
      EXPECT_EQ(col_final_z(), 5.0f);
    }
  }
  {
    // The tenth step: the contact is still published, the move goes back.
    auto info = Move({0, 0, 5}, {3, 0, -5});
    info->steps = 9;
    ColHit hit = Hit(0.4f, {0, 0, 1});
    EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 0);
    EXPECT_EQ(info->steps, kColStepLimit);
    EXPECT_FLOAT_EQ(col_picked_x(), 1.2f);
    ASSERT_EQ(col_final_position(info.get()), 1);
    EXPECT_EQ(col_final_x(), 0.0f);
    EXPECT_EQ(col_final_z(), 5.0f);
  }
}

TEST(ColResponse, FinalPositionOfAFreshMoveLeavesTheLastOne) {
  auto stopped = Move({0, 0, 5}, {0, 0, -5});
  ColHit hit = Hit(0.4f, {0, 0, 1});
  col_respond(stopped.get(), &hit, kColResponseStop);
  col_final_position(stopped.get());
  auto fresh = Move({7, 7, 7}, {8, 8, 8});
  EXPECT_EQ(col_final_position(fresh.get()), 0);
  EXPECT_NEAR(col_final_z(), 1.001f, 1e-5f);
}

TEST(ColResponse, TallEllipsoidReturnsToWorldUnits) {
  // Radii (1, 2, 1): y is halved while sweeping, from 5 down to -5.
  auto info = Move({0, 10, 0}, {0, -10, 0}, {1, 2, 1});
  ColHit hit = Hit(0.35f, {0, 1, 0});  // centre at scaled y 1.5, contact at 0.5
  EXPECT_EQ(col_respond(info.get(), &hit, kColResponseStop), 0);
  EXPECT_NEAR(col_picked_y(), 1.0f, 1e-5f);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_NEAR(col_final_y(), 3.002f, 1e-5f);
}

// A sphere grazing an obstacle touches it with a normal across the sweep: there
// is no push-off time, and the sweep must not be thrown to infinity.
TEST(ColResponse, GrazingContactKeepsTheSweepFinite) {
  auto info = Move({-5, 0, 0}, {5, 0, 0});
  ColHit hit = Hit(0.5f, {0, 0, -1});
  EXPECT_EQ(col_respond(info.get(), &hit, kColResponseSlide), 1);
  EXPECT_EQ(hit.time, 0.0f);
  ExpectNear(info->source, -5, 0, 0);
  EXPECT_TRUE(std::isfinite(info->length_left));
  ExpectNear(info->destination, 5, 0, -0.001f);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_TRUE(std::isfinite(col_final_x()));
}

// The kit end to end: a sphere swept head-on into a sphere target stops short.
TEST(ColResponse, HitTestThenStop) {
  auto info = Move({0, 0, 10}, {0, 0, 0});
  col_info_set_target(info.get(), 1, -1, -1, -1, 1, 1, 1);
  ColTransform at_origin;
  ColHit* hit = col_hit_new();
  ASSERT_EQ(col_hit_test(info.get(), hit, &at_origin, nullptr, kColMethodSphere), 1);
  EXPECT_EQ(col_respond(info.get(), hit, kColResponseStop), 0);
  col_hit_free(hit);
  EXPECT_NEAR(col_picked_z(), 1.0f, 1e-5f);
  ASSERT_EQ(col_final_position(info.get()), 1);
  EXPECT_NEAR(col_final_z(), 2.001f, 1e-5f);
}
