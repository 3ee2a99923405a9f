// Camera tracks: the waypoints the camera flies through on the track shapes,
// and the motion defaults every shape change starts from. Every track ends
// with a closing waypoint that is never flown to: the set moves on as soon as
// a single waypoint is left.
#include "player/show/camera_tracks.h"

#include <algorithm>
#include <cmath>

#include "engine/api.h"
#include "player/app/scene_math.h"
#include "player/app/shared_state.h"
#include "player/show/scene_cameras.h"

namespace {

// A waypoint per picture of the tower: a count from a file could ask for
// millions of pivots (and a climb of weeks). Past this many pictures the
// camera leaves the tower for the top.
constexpr int32_t kLongestTowerTrack = 10000;

void WrapCameraPivot() {
  RotateEntity(CameraPivot, WrapAngle(EntityPitch(CameraPivot, 0)), WrapAngle(EntityYaw(CameraPivot, 0)),
               WrapAngle(EntityRoll(CameraPivot, 0)), 0);
}

void W(double x, double y, double z, double pitch, double yaw, double roll) {
  AddCameraWaypoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(pitch),
                    static_cast<float>(yaw), static_cast<float>(roll));
}

// Up the spiral's axis from below its lowest ring to above its top.
void SpiralTrack(int32_t n) {
  const double half_height = (n / 10.0) * 3.0 / 2.0;
  W(0, -half_height - 1.0, -5.0 - 0.1 * n, 0, 0, 0);
  W(0, -half_height - 1.0, -5.0, -15, 0, 0);
  W(0, -half_height - 3.0, 0, -89.9, 0, 0);
  for (int repeat = 0; repeat < 2; ++repeat) W(0, half_height + 1.0, 0, -89.9, (n / 10.0) * -9.0, 0);
  ViewIsTrack = 1;
  ArriveDistance = 0.3f;
  CameraMaxSpeed = 0.02f;
}

// Once around every level of the tower (of its first kLongestTowerTrack
// pictures), then far up above it.
void TowerTrack(int32_t n) {
  const double base = -(n / 4.0) * 2.1 / 2.0 + 1.0;
  double yaw = 0.0;
  W(0, base, -5, 0, 0, 0);
  for (int32_t level = 0; level < std::min(n, kLongestTowerTrack); ++level) {
    const int32_t k = level % 4;
    const double h = base + (level - k) / 4.0 * 2.1;
    static constexpr double kX[4] = {0, -3.5, 0, 3.5};
    static constexpr double kZ[4] = {-3.5, 0, 3.5, 0};
    W(kX[k], h, kZ[k], 0, yaw, 0);
    yaw -= 90.0;
  }
  for (int repeat = 0; repeat < 2; ++repeat) W(0, -(n / 4.0) * 2.1 / 2.0 + 5.0 + 2.1 * n, -2.5, 0, yaw, 0);
  ViewIsTrack = 1;
  ArriveDistance = 0.3f;
}

// Across the wall's corners and back to its middle.
void WallTrack(int32_t n) {
  const double s = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  W(s - 1, s, -2 * s, 0, 0, 0);
  W(0, 0, -4, -15, -25, 10);
  W(2 * s - 1, 2 * s + 1, -4, 15, 25, -10);
  W(0, 2 * s + 1, -4, 15, -25, 10);
  W(2 * s - 1, 0, -4, -15, 25, -10);
  for (int repeat = 0; repeat < 2; ++repeat) W(s - 1, s, -2 * s, 0, 0, 0);
}

// Down the waterfall; the closing waypoint lies a quarter unit below the last.
void WaterfallTrack(int32_t n) {
  const int32_t r = n / 5;
  W(2.5, -1.5, -5, 5, -10, 0);
  W(5.5, -1.68 * r - 4.25, -0.9 * r - 5, 0, 10, 0);
  W(5.5, -1.68 * r - 4.5, -0.9 * r - 5, 5, 10, 0);
  ViewIsTrack = 1;
  CameraMaxSpeed = 0.01f;
}

void Record(const std::shared_ptr<TPivot>& q) {
  W(EntityX(q, 0), EntityY(q, 0), EntityZ(q, 0), EntityPitch(q, 0), EntityYaw(q, 0), EntityRoll(q, 0));
}

// Moves q out along its facing, away from the centre, to (2c - 1) times (or,
// with the extra, a little past) the corner's distance.
void MoveOut(const std::shared_ptr<TPivot>& q, double c, double extra) {
  const double d = EntityDistance(q, TrackCentre);
  MoveEntity(q, 0, 0, static_cast<float>(d - c * d - extra));
}

// To every corner of the cube, looking at its centre.
void CubeCornersTrack(int32_t n) {
  const double c = std::ceil(std::sqrt(static_cast<double>(n / 3)));
  const auto q = CreatePivot(nullptr);
  PositionEntity(q, 1, 1, 1, 0);
  PointEntity(q, TrackCentre, 0);
  const double start = EntityDistance(q, TrackCentre);
  MoveEntity(q, 0, 0, static_cast<float>(2.0 * (start - c * start)));
  Record(q);
  PositionEntity(q, 1, 1, 1, 0);
  PointEntity(q, TrackCentre, 0);
  MoveOut(q, c, 0.05);
  Record(q);
  const float p = 2.0f * EntityPitch(q, 0);
  // The corners run (1, 1) -> (1, -1) -> (-1, -1) -> (-1, 1) in x and z, which
  // takes the facing yaw down by 90 at each step (yaw -90 faces +x). Turning by
  // +90 would leave q looking away from the cube at every second corner and
  // send the camera through it; by -90 it faces the centre from every corner.
  constexpr float kNextCorner = -90.0f;
  struct Corner {
    float x, y, z, pitch, yaw;
  };
  const Corner corners[] = {
      {1, -1, 1, -p, 0},   {1, -1, -1, 0, kNextCorner}, {1, 1, -1, p, 0}, {-1, 1, -1, 0, kNextCorner},
      {-1, -1, -1, -p, 0}, {-1, -1, 1, 0, kNextCorner}, {-1, 1, 1, p, 0}};
  for (const auto& corner : corners) {
    PositionEntity(q, corner.x, corner.y, corner.z, 0);
    TurnEntity(q, corner.pitch, corner.yaw, 0, 0);
    MoveOut(q, c, 0.05);
    Record(q);
  }
  // Back at the first corner, facing the centre again; the closing waypoints
  // then stand level, a quarter turn on.
  PositionEntity(q, 1, 1, 1, 0);
  TurnEntity(q, 0, kNextCorner, 0, 0);
  MoveOut(q, c, 0.05);
  TurnEntity(q, 0, kNextCorner, 0, 0);
  for (int repeat = 0; repeat < 2; ++repeat) W(EntityX(q, 0), EntityY(q, 0), EntityZ(q, 0), 0, EntityYaw(q, 0), 0);
  FreeEntity(q);
  ViewIsTrack = 1;
  ArriveDistance = 0.1f;
  CameraMaxSpeed = 0.025f;
  CameraSpeedFactor = 0.05f;
}

void BuildTrack(int32_t mode, int32_t n) {
  switch (mode) {
    case 9:
      SpiralTrack(n);
      break;
    case 10:
      TowerTrack(n);
      break;
    case 11:
      WallTrack(n);
      break;
    case 12:
      WaterfallTrack(n);
      break;
    case 16:
      CubeCornersTrack(n);
      break;
    default:
      break;
  }
}

void StartTrack(int32_t snap) {
  const auto first = CameraWaypoints.First();
  WaypointStartDistance = EntityDistance(CameraPivot, first);
  WaypointStartPitch = EntityPitch(CameraPivot, 0);
  WaypointStartYaw = EntityYaw(CameraPivot, 0);
  WaypointStartRoll = EntityRoll(CameraPivot, 0);
  // On a track the look pivot travels with the camera pivot.
  if (!GetParent(LookPivot)) EntityParent(LookPivot, CameraPivot, 1);
  if (snap == 0) {
    CameraSpeedUnclamped = 1;
    return;
  }
  CameraSpeedUnclamped = 0;
  PositionEntity(LookPivot, 0, 0, 10, 0);
  PositionEntity(CameraPivot, EntityX(first, 0), EntityY(first, 0), EntityZ(first, 0), 1);
  RotateEntity(CameraPivot, EntityPitch(first, 0), EntityYaw(first, 0), EntityRoll(first, 0), 0);
  WaypointStartDistance = 0.0f;
  CameraWaypoints.RemoveFirst();
  FreeEntity(first);
}

}  // namespace

int32_t UpdateViewMotion(int32_t mode, int32_t count, int32_t snap) {
  // Loaders may be building sprites in the same engine lists meanwhile.
  const MutexLock graphics_lock(GraphicsMutex);
  ViewIsTrack = 0;
  ViewMode = mode;
  ViewCount = count < 1 ? 1 : count;
  FreeCameraWaypoints();
  WrapCameraPivot();
  ArriveDistance = 0.08f;
  CameraSpeedFactor = 0.01f;
  CameraMaxSpeed = 1.0f;
  CameraMinSpeed = 0.0f;
  CameraTargetPitch = 0.0f;
  CameraTargetYaw = 0.0f;
  CameraTargetRoll = 0.0f;
  BuildTrack(mode, ViewCount);
  WrapCameraPivot();
  if (!CameraWaypoints.IsEmpty()) {
    StartTrack(snap);
    return 0;
  }
  EntityParent(LookPivot, nullptr, 1);
  if (snap != 0) {
    PositionEntity(LookPivot, 0, 0, 0, 0);
    PositionEntity(CameraPivot, 0, 0, -10, 0);
  }
  return 0;
}
