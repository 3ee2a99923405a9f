// Scene cameras without a display: the nodes and ratios, the angle and ring
// helpers, the eased distance modes, the corner placement, waypoint following
// and screen-point placement.
#include "player/app/scene_math.h"
#include "player/show/scene_cameras.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shape_world_support.h"

namespace {

using SceneCameras = ShapeWorld;

TEST(CameraMath, WrapAngleRingAndSphere) {
  const struct {
    float in, out;
  } cases[] = {{180, -180}, {-540, -180}, {725, 5}, {-180, -180}, {179.5f, 179.5f}, {-181, 179}, {0, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(WrapAngle(c.in), c.out) << c.in;
  // Far-out angles end in range instead of looping (or sticking) for ever.
  const float far = WrapAngle(1.0e12f);
  EXPECT_GE(far, -180.0f);
  EXPECT_LT(far, 180.0f);
  EXPECT_TRUE(std::isinf(WrapAngle(INFINITY)));
  EXPECT_NEAR(RingRadius(10), 3.1830988, 1e-7);
  EXPECT_NEAR(RingRadius(4), 1.2732395, 1e-7);
  EXPECT_NEAR(SphereRadius(100), std::sqrt(100 / (4 * M_PI)), 1e-12);
  EXPECT_DOUBLE_EQ(Distance2D(1, 2, 4, 6), 5.0);
}

TEST_F(SceneCameras, SetupMakesNodesAndRatios) {
  SetupCameras();
  EXPECT_EQ(GetParent(MainCamera), CameraPivot);
  ExpectPlace(CameraPivot, 0, 0, -10);
  ExpectPlace(OverlayCamera, 1000, 1000, 1000);
  EXPECT_EQ(GetParent(LookPivot), nullptr);
  EXPECT_NEAR(HUDDepth, 2.6667f, 1e-4f);
  EXPECT_NEAR(DoubleAspect, 2.6667f, 1e-4f);
  EXPECT_NEAR(DoubleInvAspect, 1.5f, 1e-6f);
  FreeCameras();

  graphics_width = 768;
  graphics_height = 1024;
  SetupCameras();
  EXPECT_NEAR(HUDDepth, 2.6667f, 1e-4f);
  EXPECT_NEAR(DoubleAspect, 1.5f, 1e-6f);
  AddCameraWaypoint(1, 2, 3, 0, 0, 0);
  FreeCameras();
  EXPECT_TRUE(CameraWaypoints.IsEmpty());
}

TEST_F(SceneCameras, ActivePictureTurnsTheCameraTowardYaw30) {
  SetupCameras();
  UpdateCameraMotion(1.0f, 1);
  EXPECT_NEAR(EntityYaw(MainCamera, 0), 1.5f, 1e-5f);
  UpdateCameraMotion(1.0f, 0);
  EXPECT_NEAR(EntityYaw(MainCamera, 0), 1.5f * 0.95f, 1e-5f);
}

TEST_F(SceneCameras, PausedCameraStaysExceptOnCorners) {
  SetupCameras();
  PositionEntity(LookPivot, 1, 2, 3);
  for (const int32_t mode : {1, 6, 0, 1001}) {
    ViewMode = mode;
    ViewCount = 10;
    UpdateCameraMotion(0.0f, 1);
    ExpectPlace(CameraPivot, 0, 0, -10);
    ExpectPlace(LookPivot, 1, 2, 3);
    EXPECT_FLOAT_EQ(EntityYaw(MainCamera, 0), 0.0f);
  }
  ViewMode = 13;
  ViewCount = 9;
  PositionEntity(LookPivot, 0, 0, 0);
  UpdateCameraMotion(0.0f, 0);
  // Three times as far from the look pivot as (2, 2, -2), on that line.
  ExpectPlace(CameraPivot, 6, 6, -6);
  ViewMode = 15;
  ViewCount = 9;  // k = ceil(sqrt(9 div 3)) = 2
  UpdateCameraMotion(0.0f, 0);
  ExpectPlace(CameraPivot, -4, -4, 4);
}

// Runs the motion until it has settled.
void Settle(int frames = 3000) {
  for (int f = 0; f < frames; ++f) UpdateCameraMotion(1.0f, 0);
}

TEST_F(SceneCameras, DistanceModesSettleAtTheirDistance) {
  SetupCameras();
  const struct {
    int32_t mode, count;
    float distance, height;
  } cases[] = {
      {1, 10, 10.0f / 3.14159265f + 4.0f, 1.5f},
      {6, 20, 8.7746f, 0.0f},  // 4:3 display: max(3.183 + 2.1 + 1, 3.183 x 1.5 + 4)
      {8, 10, 2.6667f * 4 / 2, 0.0f},
      {18, 18, 2.0f, 0.0f},
      {2, 20, 3.1831f + 2 * 2.6667f * 0.5f + 2.6667f, 0.0f},
      {3, 20, 3.1831f + 2 * 2.6667f * 0.75f + 2.6667f, 0.0f},
      {4, 16, 5.5f, 1.5f},
      {5, 4, 4.0f / 3.14159265f + 1.5f, 0.0f},
      {7, 50, 3.1831f + 1.5f * 5 + 1, 0.0f},  // the count's term beats 3.183 x 1.5 + 4
      {14, 18, 1.5f * 1.3333f * 2, 0.0f},     // ceil(sqrt(18 / 6)) = 2
      {17, 8, 2.6667f * 2 / 2, 0.0f},
  };
  graphics_width = 1024;
  graphics_height = 768;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ViewMode = c.mode;
    ViewCount = c.count;
    Settle();
    EXPECT_NEAR(EntityDistance(CameraPivot, LookPivot), c.distance, 2e-3f);
    EXPECT_NEAR(EntityY(CameraPivot, 0), c.height, 2e-3f);
    EXPECT_NEAR(EntityX(CameraPivot, 0), 0.0f, 2e-3f);
  }
}

// Speed 32 on 100 ms frames (software GL gives such frames): each step is 53
// units, far past the point where an unbounded ease overshoots more every frame.
TEST_F(SceneCameras, EasingSettlesAtSpeed32OnSlowFrames) {
  constexpr float kStep = 100.0f / 60.0f * 32.0f;
  SetupCameras();
  PositionEntity(LookPivot, 3, 2, 1);
  ViewMode = 1;
  ViewCount = 10;
  for (int f = 0; f < 40; ++f) UpdateCameraMotion(kStep, 1);
  ExpectPlace(LookPivot, 0, 0, 0);
  EXPECT_NEAR(EntityDistance(CameraPivot, LookPivot), 10.0f / 3.14159265f + 4.0f, 2e-3f);
  EXPECT_NEAR(EntityY(CameraPivot, 0), 1.5f, 2e-3f);
  EXPECT_NEAR(EntityYaw(MainCamera, 0), 30.0f, 1e-3f);
  UpdateCameraMotion(kStep, 0);
  EXPECT_NEAR(EntityYaw(MainCamera, 0), 0.0f, 1e-3f);
  EXPECT_EQ(EaseShare(0.05f, 1.0f), 0.05f);
  EXPECT_EQ(EaseShare(0.05f, 53.0f), 1.0f);
}

TEST_F(SceneCameras, CustomModeUsesItsCameraDistanceAndPastTheEndFollowsNothing) {
  SetupCameras();
  auto shape = std::make_shared<TCustomShape>();
  shape->camDistance = 6.0f;
  CustomShapes.AddLast(shape);
  ViewMode = 1000;
  ViewCount = 5;
  Settle();
  EXPECT_NEAR(EntityDistance(CameraPivot, LookPivot), 6.0f, 2e-3f);

  ViewMode = 1001;
  PositionEntity(CameraPivot, 1, 2, -7);
  UpdateCameraMotion(1.0f, 0);
  ExpectPlace(CameraPivot, 1, 2, -7);
}

TEST_F(SceneCameras, FollowWaypointsSpeedsUpSlowlyAndArrives) {
  SetupCameras();
  FollowWaypoints(1.0f);  // no track: nothing happens
  ExpectPlace(CameraPivot, 0, 0, -10);

  ArriveDistance = 0.08f;
  CameraSpeedFactor = 0.01f;
  CameraMaxSpeed = 1.0f;
  AddCameraWaypoint(0, 0, 10, 0, 90, 0);
  FollowWaypoints(1.0f);
  EXPECT_FLOAT_EQ(CameraSpeed, 0.0001f);
  EXPECT_FLOAT_EQ(WaypointStartDistance, 20.0f);
  ExpectPlace(CameraPivot, 0, 0, -10 + 0.0001f);
  FollowWaypoints(1.0f);
  EXPECT_FLOAT_EQ(CameraSpeed, 0.0002f);

  // Close to the waypoint: the speed drops at once, the rotation is nearly the
  // waypoint's, and within the arrival distance the waypoint is consumed.
  PositionEntity(CameraPivot, 0, 0, 9.95f);
  CameraSpeed = 0.01f;
  FollowWaypoints(1.0f);
  EXPECT_NEAR(CameraSpeed, 0.0005f, 1e-6f);
  EXPECT_TRUE(CameraWaypoints.IsEmpty());
  EXPECT_FLOAT_EQ(WaypointStartDistance, 0.0f);
  EXPECT_NEAR(EntityYaw(CameraPivot, 0), 90.0f * (1 - 0.05f / 20.0f), 1e-3f);
}

TEST_F(SceneCameras, SettingOutFromTheWaypointItselfTakesItsRotation) {
  SetupCameras();
  ArriveDistance = 0.08f;
  AddCameraWaypoint(0, 0, -10, 10, 20, 30);
  FollowWaypoints(1.0f);
  EXPECT_FLOAT_EQ(EntityYaw(CameraPivot, 0), 20.0f);
  EXPECT_FALSE(std::isnan(EntityPitch(CameraPivot, 0)));
  EXPECT_TRUE(CameraWaypoints.IsEmpty());
}

TEST_F(SceneCameras, LimitsApplyOnlyWhenClamped) {
  SetupCameras();
  ArriveDistance = 0.08f;
  CameraSpeedFactor = 0.01f;
  CameraMaxSpeed = 0.02f;
  CameraMinSpeed = 0.05f;  // above the wanted speed: the floor wins
  CameraSpeed = 5.0f;
  AddCameraWaypoint(0, 0, 10, 0, 0, 0);
  FollowWaypoints(1.0f);
  EXPECT_FLOAT_EQ(CameraSpeed, 0.02f);  // 20 x 0.01 = 0.2, over the maximum
  CameraSpeedUnclamped = 1;
  CameraSpeed = 5.0f;
  FollowWaypoints(1.0f);
  EXPECT_NEAR(CameraSpeed, 0.1998f, 1e-5f);
}

TEST_F(SceneCameras, ScreenPointPlacement) {
  SetupCameras();
  const auto item = CreatePivot(OverlayCamera);
  PositionAtScreenPoint(item, 512, 0, 0);
  ExpectPlace(item, 0, 2, HUDDepth);
  PositionAtScreenPoint(item, 1024, 768, 0);
  ExpectPlace(item, 4.0f * 512 / 768, -2, HUDDepth);
  PositionEntity(item, 0, 0, HUDDepth / 2);
  PositionAtScreenPoint(item, 1024, 768, 1);
  ExpectPlace(item, 2.0f * 512 / 768, -1, HUDDepth / 2);
}

}  // namespace
