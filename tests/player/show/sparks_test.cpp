// Sparks without a display: the build switch gates every request, bursts make
// count + 1 sparks, a spark fades and frees itself after 44 unit steps, and the
// mouse trail places the pivot on the HUD plane.
#include "player/show/sparks.h"

#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/random.h"
#include "player/app/shared_state.h"
#include "player/pictures/picture_loading.h"
#include "player/show/scene_cameras.h"
#include "support/engine_world.h"

namespace {

// Each test gets a fresh template sprite and pivot; TearDown zeroes the switch, the screen size
// and the HUD depth so that no test inherits another's globals.
class Sparks : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed keeps the random alpha and speed of each spark the same from run to run.
    SeedRnd(1234);
    SparkTemplate = CreateSprite();
    SparkPivot = CreatePivot();
  }
  void TearDown() override {
    SparksEnabled = 0;
    FreeAllSparks();
    SparkTemplate = nullptr;
    SparkPivot = nullptr;
    graphics_width = 0;
    graphics_height = 0;
    HUDDepth = 0.0f;
    FreeEveryEntity();
  }
};

TEST_F(Sparks, SwitchOffIgnoresEveryRequest) {
  SparksEnabled = 0;
  graphics_width = 800;
  graphics_height = 600;
  // The burst, the mouse trail and a single spark with a valid template are each tried, and with
  // the switch at 0 none of them adds to the list.
  SparkBurst(0.0f, 0.0f, 5.0f, 25, 1.0f);
  SparksAtMouse(10, 10);
  CreateSpark(0.0f, 0.0f, 0.0f, SparkTemplate, 1.0f, 1.0f);
  EXPECT_TRUE(SparkList.IsEmpty());
}

TEST_F(Sparks, BurstMakesCountPlusOneSparks) {
  SparksEnabled = 1;
  SparkBurst(1.0f, 2.0f, 3.0f, 25, 0.5f);
  EXPECT_EQ(SparkList.Count(), 26);
  FreeAllSparks();
  // Even a count of 0 makes one spark, which the checks below inspect.
  SparkBurst(1.0f, 2.0f, 3.0f, 0, 0.5f);
  ASSERT_EQ(SparkList.Count(), 1);
  const auto& spark = *SparkList.First();
  EXPECT_EQ(spark.sprite->order, -10);
  EXPECT_FLOAT_EQ(spark.sprite->scale_x, 0.5f);
  EXPECT_GE(spark.alpha, 0.85f);
  EXPECT_LE(spark.alpha, 1.0f);
  EXPECT_GE(spark.speed, 0.1f);
  EXPECT_LE(spark.speed, 0.25f);
  EXPECT_FLOAT_EQ(EntityX(spark.sprite, 1), 1.0f);
  EXPECT_FLOAT_EQ(EntityZ(spark.sprite, 1), 3.0f);
  FreeAllSparks();
  EXPECT_TRUE(SparkList.IsEmpty());
  EXPECT_EQ(entity_list.Count(), 2);  // only the template and the pivot remain
}

TEST_F(Sparks, NoTemplateMeansNoSpark) {
  SparksEnabled = 1;
  SparkTemplate = nullptr;
  SparkBurst(0.0f, 0.0f, 0.0f, 3, 1.0f);
  EXPECT_TRUE(SparkList.IsEmpty());
}

TEST_F(Sparks, FadesAndFreesItselfAfter44UnitSteps) {
  SparksEnabled = 1;
  CreateSpark(0.0f, 0.0f, 0.0f, SparkTemplate, 1.0f, 1.0f);
  ASSERT_EQ(SparkList.Count(), 1);
  const auto spark = SparkList.First();
  // Alpha is pinned to 1 so the steps are exact: the first step of 1.0 gives 0.9 on both the spark
  // and its brush, 42 more leave it alive after 43 steps, and the 44th frees it.
  spark->alpha = 1.0f;
  UpdateSparks(1.0f);
  EXPECT_FLOAT_EQ(spark->alpha, 0.9f);
  EXPECT_FLOAT_EQ(spark->sprite->brush->alpha, 0.9f);
  for (int i = 2; i <= 43; ++i) UpdateSparks(1.0f);
  EXPECT_EQ(SparkList.Count(), 1);
  UpdateSparks(1.0f);
  EXPECT_TRUE(SparkList.IsEmpty());
  EXPECT_FALSE(entity_list.Contains(spark->sprite));
}

TEST_F(Sparks, MouseTrailPlacesThePivotOnTheHudPlane) {
  SparksEnabled = 1;
  graphics_width = 800;
  graphics_height = 600;
  HUDDepth = 2.6667f;
  // Worked: x = (700 - 400) / 600 * 4 = 2 and y = 150 / 600 * -4 + 2 = 1, so 4 units span the
  // screen height; z is the HUD depth.
  SparksAtMouse(700, 150);
  EXPECT_FLOAT_EQ(EntityX(SparkPivot), 300.0f / 600.0f * 4.0f);
  EXPECT_FLOAT_EQ(EntityY(SparkPivot), 150.0f / 600.0f * -4.0f + 2.0f);
  EXPECT_FLOAT_EQ(EntityZ(SparkPivot), 2.6667f);
  ASSERT_EQ(SparkList.Count(), 1);
  EXPECT_FLOAT_EQ(SparkList.First()->sprite->scale_x, 0.3f);
  EXPECT_LE(SparkList.First()->speed, 0.25f * 0.03f);
}

}  // namespace
