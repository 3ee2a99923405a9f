// Camera tracks: the waypoints of each track shape, the motion defaults, the
// snap to the start, and the look pivot's parent on and off a track.
#include "player/app/scene_math.h"
#include "player/show/camera_tracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shape_world_support.h"

namespace {

class CameraTracks : public ShapeWorld {
 protected:
  void SetUp() override {
    ShapeWorld::SetUp();
    SetupCameras();
  }
};

struct Waypoint {
  float x, y, z, pitch, yaw, roll;
};

void ExpectTrack(const std::vector<Waypoint>& want, float tolerance = 1e-4f) {
  const auto got = CameraWaypoints.ToArray();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPlace(got[i], want[i].x, want[i].y, want[i].z, tolerance);
    EXPECT_NEAR(EntityPitch(got[i], 0), want[i].pitch, 1e-3f);
    EXPECT_NEAR(WrapAngle(EntityYaw(got[i], 0)), WrapAngle(want[i].yaw), 1e-3f);
    EXPECT_NEAR(EntityRoll(got[i], 0), want[i].roll, 1e-3f);
  }
}

TEST_F(CameraTracks, SpiralTrack) {
  UpdateViewMotion(9, 40, 0);
  ExpectTrack({{0, -7, -9, 0, 0, 0},
               {0, -7, -5, -15, 0, 0},
               {0, -9, 0, -89.9f, 0, 0},
               {0, 7, 0, -89.9f, -36, 0},
               {0, 7, 0, -89.9f, -36, 0}});
  EXPECT_EQ(ViewIsTrack, 1);
  EXPECT_FLOAT_EQ(ArriveDistance, 0.3f);
  EXPECT_FLOAT_EQ(CameraMaxSpeed, 0.02f);
  EXPECT_EQ(CameraSpeedUnclamped, 1);
  EXPECT_EQ(GetParent(LookPivot), CameraPivot);
}

TEST_F(CameraTracks, TowerTrackCirclesEveryLevel) {
  UpdateViewMotion(10, 8, 0);
  std::vector<Waypoint> want{{0, -1.1f, -5, 0, 0, 0}};
  const float xs[4] = {0, -3.5f, 0, 3.5f};
  const float zs[4] = {-3.5f, 0, 3.5f, 0};
  for (int level = 0; level < 8; ++level) {
    want.push_back({xs[level % 4], level < 4 ? -1.1f : 1.0f, zs[level % 4], 0, -90.0f * level, 0});
  }
  want.push_back({0, 19.7f, -2.5f, 0, -720, 0});
  want.push_back({0, 19.7f, -2.5f, 0, -720, 0});
  ExpectTrack(want);
  EXPECT_EQ(ViewIsTrack, 1);
}

TEST_F(CameraTracks, WallAndWaterfallTracks) {
  UpdateViewMotion(11, 16, 0);
  const auto wall = CameraWaypoints.ToArray();
  ASSERT_EQ(wall.size(), 7u);
  ExpectPlace(wall.front(), 3, 4, -8);
  ExpectPlace(wall.back(), 3, 4, -8);
  ExpectPlace(wall[2], 7, 9, -4);
  EXPECT_EQ(ViewIsTrack, 0);  // the wall's track keeps the timed view
  EXPECT_FLOAT_EQ(ArriveDistance, 0.08f);

  UpdateViewMotion(12, 20, 0);
  ExpectTrack({{2.5f, -1.5f, -5, 5, -10, 0}, {5.5f, -10.97f, -8.6f, 0, 10, 0}, {5.5f, -11.22f, -8.6f, 5, 10, 0}});
  EXPECT_FLOAT_EQ(CameraMaxSpeed, 0.01f);
}

// Every waypoint of the corner track stands on its corner's diagonal, facing the
// centre; a quarter turn the other way would face away at every second corner.
TEST_F(CameraTracks, CubeCornersLookAtTheCentreFromEveryCorner) {
  UpdateViewMotion(16, 18, 0);  // c = ceil(sqrt(6)) = 3
  const auto track = CameraWaypoints.ToArray();
  ASSERT_EQ(track.size(), 11u);
  ExpectPlace(track[0], 5, 5, 5);  // (2c - 1) times the corner's distance
  const float out = (3 * std::sqrt(3.0f) - std::sqrt(3.0f) + 0.05f) / std::sqrt(3.0f) + 1;
  const float corners[8][3] = {{1, 1, 1},   {1, -1, 1},   {1, -1, -1}, {1, 1, -1},
                               {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const auto& wp = track[static_cast<size_t>(k + 1)];
    ExpectPlace(wp, out * corners[k][0], out * corners[k][1], out * corners[k][2], 1e-3f);
    // Facing the centre: a point ahead lies nearer the origin, on the diagonal.
    TFormPoint(0, 0, 1, wp, nullptr);
    const float ahead = std::sqrt(TFormedX() * TFormedX() + TFormedY() * TFormedY() + TFormedZ() * TFormedZ());
    EXPECT_NEAR(ahead, out * std::sqrt(3.0f) - 1, 1e-3f);
  }
  // The closing pair: back at the first corner, level, a quarter turn on.
  for (const size_t last : {9u, 10u}) {
    ExpectPlace(track[last], out, out, out, 1e-3f);
    EXPECT_FLOAT_EQ(EntityPitch(track[last], 0), 0.0f);
    EXPECT_NEAR(WrapAngle(EntityYaw(track[last], 0)), 45.0f, 1e-3f);
  }
  EXPECT_FLOAT_EQ(ArriveDistance, 0.1f);
  EXPECT_FLOAT_EQ(CameraSpeedFactor, 0.05f);
  EXPECT_FLOAT_EQ(CameraMaxSpeed, 0.025f);
}

TEST_F(CameraTracks, SnapPutsTheCameraOnTheFirstWaypoint) {
  UpdateViewMotion(9, 40, 1);
  ExpectPlace(CameraPivot, 0, -7, -9);
  EXPECT_EQ(CameraWaypoints.Count(), 4);
  EXPECT_FLOAT_EQ(WaypointStartDistance, 0.0f);
  EXPECT_EQ(CameraSpeedUnclamped, 0);
  EXPECT_EQ(GetParent(LookPivot), CameraPivot);
  ExpectPlace(LookPivot, 0, 0, 10);  // 10 ahead of the pivot
  EXPECT_NEAR(EntityZ(LookPivot, 1), 1.0f, 1e-4f);
}

TEST_F(CameraTracks, OtherModesDropTheTrackAndFreeTheLookPivot) {
  UpdateViewMotion(9, 40, 1);
  CameraSpeedFactor = 7;
  UpdateViewMotion(1, 0, 0);
  EXPECT_TRUE(CameraWaypoints.IsEmpty());
  EXPECT_EQ(ViewMode, 1);
  EXPECT_EQ(ViewCount, 1);  // a count of 0 counts as 1
  EXPECT_EQ(ViewIsTrack, 0);
  EXPECT_FLOAT_EQ(CameraSpeedFactor, 0.01f);
  EXPECT_EQ(GetParent(LookPivot), nullptr);
  ExpectPlace(LookPivot, 0, -7, 1);  // kept its place in the world
  RotateEntity(CameraPivot, 0, 400, 0);
  UpdateViewMotion(1, 5, 0);
  EXPECT_NEAR(EntityYaw(CameraPivot, 0), 40.0f, 1e-3f);  // angles wrapped

  UpdateViewMotion(1000, 5, 1);  // no custom shapes: no track
  ExpectPlace(LookPivot, 0, 0, 0);
  ExpectPlace(CameraPivot, 0, 0, -10);
}

TEST_F(CameraTracks, FlyingATrackConsumesItUntilOneIsLeft) {
  UpdateViewMotion(12, 20, 1);
  ASSERT_EQ(CameraWaypoints.Count(), 2);
  int frames = 0;
  while (CameraWaypoints.Count() > 1 && frames < 100000) {
    UpdateCameraMotion(1.0f, 0);
    ++frames;
  }
  EXPECT_EQ(CameraWaypoints.Count(), 1);
  ExpectPlace(CameraPivot, 5.5f, -10.97f, -8.6f, 0.1f);
}

}  // namespace
