// Shape turning: the revolving axis and its rate per shape, the easing of the
// other angles, the wrap into [-180, 180), the parking shape and custom shapes.
#include "player/app/scene_math.h"
#include "player/show/shape_turning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shape_world_support.h"

namespace {

using ShapeTurning = ShapeWorld;

// Pi in float; the ring and spiral rates below divide by count / kPi, so shape 1 with 10 pictures
// turns 0.5 / 3.183 = 0.157 a unit of scale.
constexpr float kPi = 3.14159265358979f;

struct Angles {
  float pitch, yaw, roll;
};

// Each call turns a fresh root pivot once from the given angles and reads them back in world
// space; the fixture's teardown frees these pivots.
Angles TurnFrom(int32_t shape, Angles start, float step, int32_t count) {
  const auto anchor = CreatePivot();
  RotateEntity(anchor, start.pitch, start.yaw, start.roll);
  TurnShape(step, shape, anchor, count);
  return {EntityPitch(anchor, 0), EntityYaw(anchor, 0), EntityRoll(anchor, 0)};
}

TEST_F(ShapeTurning, RevolvingAxisAndRatePerShape) {
  // Shapes 17 and 18 take their rate from ViewCount, not from the count passed, so their cases may
  // pass 99.
  ViewCount = 18;
  // From (10, 20, 30) with step 1 (s = 1.25): an eased angle a becomes a - a/16.
  const auto eased = [](float a) { return a - a * 0.05f * 1.25f; };
  const struct {
    int32_t shape, count;
    Angles want;
  } cases[] = {
      {1, 10, {eased(10), 20 - 0.5f / (10 / kPi) * 1.25f, eased(30)}},
      {1, 0, {eased(10), 20 - 0.5f / (1 / kPi) * 1.25f, eased(30)}},  // count 0 taken as 1
      {2, 50, {eased(10), 20 - 0.25f / (10 / kPi) * 1.25f, eased(30)}},
      {4, 81, {eased(10), 20 - 0.25f / 3 * 1.25f, eased(30)}},
      {5, 4, {eased(10), 20 - 0.25f / (4 / kPi) * 1.25f, eased(30)}},
      {7, 30, {10 + 0.25f / (10 / kPi) * 1.25f, eased(20), eased(30)}},
      {8, 16, {eased(10), 20 + 1.0f / 4 * 1.25f, eased(30)}},
      {14, 18, {eased(10), 20 + 1.25f / 6 * 1.25f, eased(30)}},
      {17, 99, {eased(10), 20 + 1.25f / 6 * 1.25f, eased(30)}},  // by ViewCount 18: ceil(sqrt(9)) x 2
      {18, 99, {eased(10), 20 + 0.5f / 2 * 1.25f, eased(30)}},   // ceil(sqrt(3)) = 2
      {13, 20, {eased(10), eased(20), eased(30)}},
      {16, 20, {eased(10), eased(20), eased(30)}},
      {0, 20, {eased(10), eased(20), eased(30)}},
      {1001, 20, {eased(10), eased(20), eased(30)}},  // no custom shape 1
      {100, 20, {10, 20, 30}},
  };
  // Worked case: shape 1, count 10 gives yaw 20 - 0.157 x 1.25 = 19.80, pitch 10 - 0.625 = 9.375.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " count " << c.count);
    const Angles got = TurnFrom(c.shape, {10, 20, 30}, 1.0f, c.count);
    EXPECT_NEAR(got.pitch, c.want.pitch, 1e-4f);
    EXPECT_NEAR(got.yaw, c.want.yaw, 1e-4f);
    EXPECT_NEAR(got.roll, c.want.roll, 1e-4f);
  }
}

TEST_F(ShapeTurning, CustomShapeTurnsAtItsOwnSpeed) {
  auto shape = std::make_shared<TCustomShape>();
  shape->rotationSpeed = 2.0f;
  CustomShapes.AddLast(shape);
  // Yaw goes up by the shape's own rotationSpeed times 1.25 per step unit: 10 + 2 x (2 x 1.25) =
  // 15.
  const Angles got = TurnFrom(1000, {0, 10, 0}, 2.0f, 5);
  EXPECT_NEAR(got.yaw, 10 + 2.0f * 2.5f, 1e-5f);
}

TEST_F(ShapeTurning, TooFewPicturesInViewLeaveTheYawUnturned) {
  for (const int32_t shape : {17, 18}) {
    // Set inside the loop so each shape starts from one picture in view.
    ViewCount = 1;
    const Angles got = TurnFrom(shape, {0, 40, 0}, 1.0f, 1);
    EXPECT_FLOAT_EQ(got.yaw, 40.0f) << shape;
  }
}

TEST_F(ShapeTurning, PausedAndParkedShapesOnlyWrap) {
  // With step 0 the revolving shape, the parking shape and shape 9 only wrap: 200 becomes -160.
  for (const int32_t shape : {1, 100, 9}) {
    SCOPED_TRACE(shape);
    const Angles got = TurnFrom(shape, {0, 200, 0}, 0.0f, 10);
    EXPECT_NEAR(got.yaw, -160.0f, 1e-4f);
  }
  // The parking shape does not turn even with a step of 3; 190 only wraps to -170.
  const Angles parked = TurnFrom(100, {0, 190, 0}, 3.0f, 10);
  EXPECT_NEAR(parked.yaw, -170.0f, 1e-4f);
}

// Speed 32 on 100 ms frames: a step of 53 units lands the eased angles on 0
// instead of swinging them further each frame.
TEST_F(ShapeTurning, EasedAnglesSettleAtSpeed32OnSlowFrames) {
  // 100 ms frames at speed 32 give about 53.3 units; the easing factor 0.05 x 1.25 x 53.3 is about
  // 3.3, more than the whole angle.
  constexpr float kStep = 100.0f / 60.0f * 32.0f;
  const auto anchor = CreatePivot();
  RotateEntity(anchor, 30, 0, -40);
  for (int f = 0; f < 5; ++f) {
    TurnShape(kStep, 1, anchor, 10);
    EXPECT_NEAR(EntityPitch(anchor, 0), 0.0f, 1e-3f) << f;
    EXPECT_NEAR(EntityRoll(anchor, 0), 0.0f, 1e-3f) << f;
  }
}

TEST_F(ShapeTurning, BackwardStepTurnsTheOtherWayAndStaysWrapped) {
  const Angles got = TurnFrom(1, {0, -179.9f, 10}, -1.0f, 10);
  // A negative step turns the yaw up: -179.9 + 0.196 = -179.70.
  EXPECT_NEAR(got.yaw, WrapAngle(-179.9f + 0.5f / (10 / kPi) * 1.25f), 1e-4f);
  EXPECT_NEAR(got.roll, 10 + 10 * 0.05f * 1.25f, 1e-4f);  // pushed away from 0
  // Count 1 turns 1.96 degrees, so 179.9 passes 180 and must come back wrapped.
  const Angles back = TurnFrom(1, {0, 179.9f, 0}, -1.0f, 1);
  EXPECT_GE(back.yaw, -180.0f);
  EXPECT_LT(back.yaw, 180.0f);
}

}  // namespace
