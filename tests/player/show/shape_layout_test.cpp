// Shape layouts against hand-worked places and, for the random layouts, the
// same seeded draws made in the order the layout makes them.
#include "player/show/shape_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "player/app/scene_math.h"
#include "player/content/shape_table.h"
#include "shape_world_support.h"

namespace {

// The set's picture as the layouts see it.
struct Picture {
  std::shared_ptr<TPivot> destination;
  float changeTime = -1.0f;
};

class ShapeLayouts : public ShapeWorld {
 protected:
  void SetUp() override {
    ShapeWorld::SetUp();
    SetupCameras();
    anchor = CreatePivot();
  }
  // A set of n pictures whose destinations are root pivots at the origin.
  void MakePictures(int32_t n) {
    pictures.Clear();
    for (int32_t i = 0; i < n; ++i) {
      auto picture = std::make_shared<Picture>();
      picture->destination = CreatePivot();
      pictures.AddLast(picture);
    }
  }
  std::shared_ptr<Picture> At(int32_t i) { return pictures.ToArray()[static_cast<size_t>(i)]; }
  std::shared_ptr<Picture> LayOut(int32_t i, int32_t shape, int32_t count = 0) {
    const auto picture = At(i);
    ShapeLayout(*picture, i, shape, pictures, anchor, count);
    return picture;
  }

  std::shared_ptr<TPivot> anchor;
  TList<Picture> pictures;
};

constexpr float kRR10 = 3.1830989f;
constexpr float kRR4 = 1.2732395f;

TEST_F(ShapeLayouts, RingsTubesAndSpirals) {
  MakePictures(20);
  const struct {
    int32_t shape, index, count;
    float x, y, z;
  } cases[] = {
      {1, 0, 4, 0, 0, -4 / 3.14159265f},
      {1, 1, 4, 4 / 3.14159265f, 0, 0},
      {5, 2, 4, 0, 0, 4 / 3.14159265f},
      {2, 0, 20, 0, 3.15f, -kRR10},
      {2, 10, 20, 0, 1.05f, -kRR10},
      {2, 19, 0, kRR10 * std::sin(36 * 19 * 3.14159265f / 180), 1.05f, -kRR10 * std::cos(36 * 19 * 3.14159265f / 180)},
      {3, 5, 20, 0, -1.5f + 3 + 1, kRR10},
      {6, 0, 20, -1.05f, 0, -kRR10},
      {6, 10, 20, 1.05f, 0, -kRR10},
      {7, 15, 20, 4.5f - 3 + 1, 0, kRR10},
      {9, 0, 10, 0, -1.5f, -kRR10},
      {10, 5, 8, -kRR4, 1.0f, 0},  // yaw -450 brought back to -90 (facing +x), then back by RR (4)
      {12, 7, 20, 4, -1.68f, -0.9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " picture " << c.index);
    const auto picture = LayOut(c.index, c.shape, c.count);
    EXPECT_EQ(GetParent(picture->destination), anchor);
    ExpectPlace(picture->destination, c.x, c.y, c.z);
    EXPECT_FLOAT_EQ(picture->changeTime, 0.0f);
  }
  EXPECT_NEAR(EntityPitch(At(7)->destination, 0), 45.0f, 1e-4f);
  EXPECT_NEAR(EntityYaw(LayOut(5, 10, 8)->destination, 0), -90.0f, 1e-4f);
}

TEST_F(ShapeLayouts, WallsWithSeededJitter) {
  MakePictures(16);
  for (const int32_t seed : {3, 11}) {
    SeedRnd(seed);
    const float jitter0 = Rand(-5, 5) / 10.0f;
    const float jitter9 = Rand(-5, 5) / 10.0f;
    SeedRnd(seed);
    const auto first = LayOut(0, 8, 10);
    const auto ninth = LayOut(9, 8, 10);
    ExpectPlace(first->destination, -3.15f, -3.15f, jitter0);
    ExpectPlace(ninth->destination, -1.05f, 1.05f, jitter9);  // c = 4: row 2, column 1
    EXPECT_FLOAT_EQ(ninth->changeTime, 5000.0f);

    // Wall - Track: c = 4, the wall grows up and right; the change time follows the jitter.
    SeedRnd(seed);
    const float jitter = Rand(-5, 5) / 10.0f;
    const auto change = static_cast<float>(Rand(5000, 37000));
    SeedRnd(seed);
    const auto fifth = LayOut(5, 11, 16);
    ExpectPlace(fifth->destination, 2.1f, 2.1f, jitter);
    EXPECT_FLOAT_EQ(fifth->changeTime, change);
  }
}

TEST_F(ShapeLayouts, CrossedWalls) {
  MakePictures(8);
  const struct {
    int32_t index;
    float x, y, z;
    bool faces_x;
  } cases[] = {{0, -1, -1, 0, false}, {3, 1, 1, 0, false}, {4, 0, -1, -1, true}, {7, 0, 1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const auto picture = LayOut(c.index, 17);
    const auto& d = picture->destination;
    if (c.faces_x) {
      EXPECT_NEAR(EntityY(d, 0), c.y, 1e-5f);
      EXPECT_NEAR(EntityZ(d, 0), c.z, 1e-5f);
      EXPECT_LE(std::fabs(EntityX(d, 0)), 0.5f);
      EXPECT_NEAR(EntityYaw(d, 0), 90.0f, 1e-4f);
    } else {
      EXPECT_NEAR(EntityX(d, 0), c.x, 1e-5f);
      EXPECT_NEAR(EntityY(d, 0), c.y, 1e-5f);
      EXPECT_LE(std::fabs(EntityZ(d, 0)), 0.5f);
    }
    EXPECT_FLOAT_EQ(picture->changeTime, 5000.0f);
  }
  // One picture: no second wall to divide by; it stands on the first.
  MakePictures(1);
  const auto alone = LayOut(0, 17);
  EXPECT_NEAR(EntityX(alone->destination, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(EntityY(alone->destination, 0), 0.0f, 1e-5f);
}

TEST_F(ShapeLayouts, ThreeFaceCubeFollowsTheDraws) {
  MakePictures(8);
  for (int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    SeedRnd(seed);
    const int32_t face = Rand(0, 2);
    const auto a = static_cast<float>(2 * Rand(1, 2) - 3);
    const auto b = static_cast<float>(2 * Rand(1, 2) - 3);
    const float roll = face == 2 ? 90.0f * Rand(0, 1) : 0.0f;
    const auto change = static_cast<float>(Rand(5000, 21000));
    SeedRnd(seed);
    const auto picture = LayOut(0, seed % 2 == 0 ? 13 : 15);
    // s = 2: the picture ends 2 units out from the face plane.
    if (face == 0) ExpectPlace(picture->destination, b, a, -2);
    if (face == 1) ExpectPlace(picture->destination, 2, b, a);
    if (face == 2) {
      ExpectPlace(picture->destination, b, 2, a);
      EXPECT_NEAR(WrapAngle(EntityRoll(picture->destination, 0)), WrapAngle(roll), 1e-3f);
    }
    EXPECT_FLOAT_EQ(picture->changeTime, change);
  }
}

TEST_F(ShapeLayouts, SixFaceCubeFollowsTheDraws) {
  MakePictures(18);
  for (int32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    SeedRnd(seed);
    const int32_t face = Rand(0, 5);
    const auto a = static_cast<float>(2 * Rand(1, 2) - 3);
    const auto b = static_cast<float>(2 * Rand(1, 2) - 3);
    const auto change = static_cast<float>(Rand(5000, 41000));
    SeedRnd(seed);
    const auto picture = LayOut(0, 14 + 2 * (seed % 3));
    const float out = face < 3 ? 2.0f : -2.0f;  // s = 2 (6 x 4 = 24 > 18)
    switch (face % 3) {
      case 0:
        ExpectPlace(picture->destination, b, a, -out);
        break;
      case 1:
        ExpectPlace(picture->destination, out, b, a);
        break;
      default:
        ExpectPlace(picture->destination, b, out, a);
        break;
    }
    EXPECT_FLOAT_EQ(picture->changeTime, change);
  }
}

// The draws of one Randomized Flats layout with the camera pivot at z <= 0.
struct FlatDraw {
  float x, y, z, pitch, yaw, change;
};
FlatDraw DrawFlat(int32_t across, int32_t up, int32_t n) {
  FlatDraw d{};
  d.z = 2.0f * Rand(-across, across);
  d.y = 2.0f * Rand(-up, up);
  d.x = 2.0f * Rand(-across, across);
  d.yaw = 90.0f * Rand(0, 3);
  d.pitch = 90.0f * Rand(0, 1);
  d.change = static_cast<float>(Rand(5000, ((d.pitch == 0 ? 4 : 1) * n + 5) * 1000));
  return d;
}

TEST_F(ShapeLayouts, RandomizedFlatsFollowTheDrawsAndAvoidTakenPlaces) {
  MakePictures(16);  // s = 2; a = 0.75 gives ceil(1.5) = 2
  SeedRnd(5);
  const FlatDraw first = DrawFlat(2, 2, 16);
  const FlatDraw second = DrawFlat(2, 2, 16);
  SeedRnd(5);
  const auto picture = LayOut(0, 4);
  ExpectPlace(picture->destination, first.x, first.y, first.z);
  EXPECT_NEAR(EntityPitch(picture->destination, 0), first.pitch, 1e-3f);
  EXPECT_FLOAT_EQ(picture->changeTime, first.change);

  // Another picture already stands on the first place: the layout draws again.
  PositionEntity(At(1)->destination, first.x, first.y, first.z);
  SeedRnd(5);
  LayOut(0, 4);
  ExpectPlace(picture->destination, second.x, second.y, second.z);
  EXPECT_FLOAT_EQ(picture->changeTime, second.change);

  // Behind a camera pivot at z > 0 the pitch steps come from -1 to 0.
  PositionEntity(CameraPivot, 0, 0, 5);
  for (int32_t seed = 1; seed <= 8; ++seed) {
    SeedRnd(seed);
    LayOut(2, 4);
    const float pitch = EntityPitch(At(2)->destination, 0);
    EXPECT_TRUE(std::fabs(pitch) < 1e-3f || std::fabs(pitch + 90) < 1e-3f) << pitch;
  }
}

TEST_F(ShapeLayouts, FullShapeStopsDrawingAfterABoundedNumberOfTries) {
  // One picture: s = 1 and ceil(0.75) = 1 give 3 x 3 x 3 places; all are taken.
  MakePictures(1);
  std::vector<std::shared_ptr<TPivot>> taken;
  for (int x = -2; x <= 2; x += 2)
    for (int y = -2; y <= 2; y += 2)
      for (int z = -2; z <= 2; z += 2) {
        auto other = std::make_shared<Picture>();
        other->destination = CreatePivot(anchor);
        PositionEntity(other->destination, x, y, z);
        pictures.AddLast(other);
      }
  // 1000 layouts of six draws each, then it gives up on a taken place.
  SeedRnd(9);
  for (int draw = 0; draw < 6000; ++draw) Rand(0, 1);
  const int32_t expected = RndSeed();
  SeedRnd(9);
  LayOut(0, 4, 1);
  EXPECT_EQ(RndSeed(), expected);
  EXPECT_EQ(GetParent(At(0)->destination), anchor);
}

TEST_F(ShapeLayouts, CustomShapeVerticesThenParking) {
  auto shape = std::make_shared<TCustomShape>();
  shape->vertexCount = 5;
  for (int32_t v = 0; v < 5; ++v) {
    shape->x.push_back(static_cast<float>(v));
    shape->y.push_back(1.0f);
    shape->z.push_back(2.0f);
    shape->pitch.push_back(0.0f);
    shape->yaw.push_back(10.0f * v);
    shape->roll.push_back(0.0f);
  }
  CustomShapes.AddLast(shape);
  MakePictures(8);
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const auto picture = LayOut(i, 1000);
    if (i < 5) {
      EXPECT_EQ(GetParent(picture->destination), anchor);
      ExpectPlace(picture->destination, static_cast<float>(i), 1, 2);
      EXPECT_NEAR(EntityYaw(picture->destination, 0), 10.0f * i, 1e-4f);
    } else {
      EXPECT_EQ(GetParent(picture->destination), MainCamera);
      ExpectPlace(picture->destination, 4, -2, 0);
    }
  }
  // Back under the anchor with the next shape.
  LayOut(6, 1);
  EXPECT_EQ(GetParent(At(6)->destination), anchor);
}

// The tower turns each picture by -90 degrees a step and brings it back by
// whole turns to -360 or above: at once, however far round the index goes.
// Turn by turn, index 100,000,000 would take 25 million turns, and past float
// precision a turn no longer changes the angle at all.
TEST_F(ShapeLayouts, TheTowerTurnsAPictureBackInOneStepAtAnyIndex) {
  MakePictures(1);
  const auto picture = At(0);
  const auto tower_yaw = [&](int32_t index) {
    ShapeLayout(*picture, index, 10, pictures, anchor, 8);
    return EntityYaw(picture->destination, 0);
  };
  const auto all_turned_back = [&] {
    alarm(20);
    const std::pair<int32_t, float> expected[] = {
        {0, 0.0f},    {3, -270.0f},      {4, -360.0f},         {5, -90.0f},
        {8, -360.0f}, {1000001, -90.0f}, {100000000, -360.0f}, {INT32_MAX, -270.0f}};
    for (const auto& [index, yaw] : expected) {
      if (std::fabs(tower_yaw(index) - yaw) > 1e-3f) std::_Exit(1);
    }
    std::_Exit(7);
  };
  EXPECT_EXIT(all_turned_back(), testing::ExitedWithCode(7), "");
}

// Counts far beyond any set's keep the random layouts' numbers in range: the
// change times stay within 5 s and int32's end (up to (4n + 5) s, which past
// half a million pictures would wrap round below 5 s), and the cubes' sides
// are worked out without overflow.
TEST_F(ShapeLayouts, HugeCountsKeepTheRandomLayoutsInRange) {
  MakePictures(1);
  const auto picture = At(0);
  SeedRnd(3);
  for (const auto& [shape, count] :
       {std::pair{4, 1000000}, std::pair{11, 2000000}, std::pair{4, INT32_MAX}, std::pair{11, INT32_MAX}}) {
    SCOPED_TRACE(std::to_string(shape) + " with " + std::to_string(count));
    for (int draw = 0; draw < 3; ++draw) {
      LayOut(0, shape, count);
      EXPECT_GT(picture->changeTime, 5000.0f);
      EXPECT_LE(picture->changeTime, static_cast<float>(INT32_MAX));
    }
  }
  // The smallest s with 3 s^2 > 2^31 - 1 is 26755; for six faces 18919.
  for (const auto& [shape, side] : {std::pair{13, 26755.0f}, std::pair{14, 18919.0f}}) {
    SCOPED_TRACE(shape);
    for (int draw = 0; draw < 4; ++draw) {
      LayOut(0, shape, INT32_MAX);
      const auto& d = picture->destination;
      const float farthest = std::max({std::fabs(EntityX(d, 0)), std::fabs(EntityY(d, 0)), std::fabs(EntityZ(d, 0))});
      EXPECT_LE(farthest, side + 1.0f);
      EXPECT_GE(farthest, side - 1.0f);
    }
  }
}

TEST_F(ShapeLayouts, ShapesWithoutLayoutOnlyReparent) {
  MakePictures(3);
  PositionEntity(anchor, 1, 0, 0);
  for (const int32_t shape : {0, 19, 1001, 55}) {
    SCOPED_TRACE(shape);
    const auto picture = At(0);
    EntityParent(picture->destination, nullptr, 1);
    PositionEntity(picture->destination, 3, 4, 5);
    LayOut(0, shape);
    EXPECT_EQ(GetParent(picture->destination), anchor);
    ExpectPlace(picture->destination, 2, 4, 5);
    EXPECT_FLOAT_EQ(picture->changeTime, 0.0f);
  }
}

}  // namespace
