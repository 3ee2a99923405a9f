// CameraPick on a real context under Xvfb: after a rendered frame the screen
// centre hits the centred sprite and a point beside it misses; a camera that
// was never rendered has nothing to unproject with and misses.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/pick.h"
#include "platform/display/display.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class CameraPicking : public testing::Test {
 protected:
  void SetUp() override { TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60); }
  void TearDown() override {
    TGlobal::ClearWorld(1, 1, 1);
    CloseGraphics();
  }
};

TEST_F(CameraPicking, CentreHitsTheCentredSpriteAndBesideItMisses) {
  const auto cam = CreateCamera();
  const auto sprite = CreateSprite();
  PositionEntity(sprite, 0, 0, 10);
  EntityPickMode(sprite, 3);
  RenderWorld();

  EXPECT_EQ(CameraPick(cam, kWidth / 2.0f, kHeight / 2.0f), sprite);
  EXPECT_EQ(PickedEntity(), sprite);
  EXPECT_NEAR(PickedZ(), 9.0f, 1e-3f);  // the near face of its box
  EXPECT_NEAR(PickedX(), 0.0f, 1e-3f);
  EXPECT_GT(PickedTime(), 0.0f);
  EXPECT_LT(PickedTime(), 1.0f);

  // The sprite spans 2 units at depth 10: a quarter of the width aside is clear of it.
  EXPECT_EQ(CameraPick(cam, kWidth / 4.0f, kHeight / 2.0f), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);

  // Screen y runs down: a sprite above the centre is picked in the upper half.
  PositionEntity(sprite, 0, 3, 10);
  RenderWorld();
  EXPECT_EQ(CameraPick(cam, kWidth / 2.0f, kHeight / 2.0f - 45.0f), sprite);
  EXPECT_EQ(CameraPick(cam, kWidth / 2.0f, kHeight / 2.0f + 45.0f), nullptr);
}

TEST_F(CameraPicking, NearerOfTwoSpritesOnTheRayWins) {
  const auto cam = CreateCamera();
  const auto far_sprite = CreateSprite();
  PositionEntity(far_sprite, 0, 0, 20);
  EntityPickMode(far_sprite, 3);
  const auto near_sprite = CreateSprite();
  PositionEntity(near_sprite, 0, 0, 10);
  EntityPickMode(near_sprite, 3);
  RenderWorld();
  EXPECT_EQ(CameraPick(cam, kWidth / 2.0f, kHeight / 2.0f), near_sprite);
}

TEST_F(CameraPicking, CameraNeverRenderedMisses) {
  const auto seen = CreateCamera();
  const auto sprite = CreateSprite();
  PositionEntity(sprite, 0, 0, 10);
  EntityPickMode(sprite, 3);
  RenderWorld();
  ASSERT_EQ(CameraPick(seen, kWidth / 2.0f, kHeight / 2.0f), sprite);
  const float x = PickedX(), z = PickedZ();

  const auto unseen = CreateCamera();
  EXPECT_EQ(CameraPick(unseen, kWidth / 2.0f, kHeight / 2.0f), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);
  EXPECT_EQ(PickedX(), x);
  EXPECT_EQ(PickedZ(), z);
}

}  // namespace
