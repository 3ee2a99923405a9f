// The player's cameras and their motion. The main camera rides on a pivot that
// eases toward a distance from the look pivot, stands on a cube's corner
// diagonal, or flies a track of waypoints; the overlay camera stays far away.
#include "player/show/scene_cameras.h"

#include <algorithm>
#include <cmath>

#include "engine/api.h"
#include "engine/world.h"
#include "player/app/scene_math.h"
#include "player/content/custom_shape.h"

// ViewMode picks the motion MoveCameraPivot applies: an eased distance for the modes EasedDistance
// knows, corner placement for 13 and 15, and otherwise the waypoint track. ViewCount is the v that
// sizes the distance and corner formulas.
int32_t ViewMode = 0;
int32_t ViewCount = 0;
TList<TPivot> CameraWaypoints;
int32_t ViewIsTrack = 0;
// FollowWaypoints drops the first waypoint once the pivot comes closer to it than this.
float ArriveDistance = 0.0f;
float CameraSpeedFactor = 0.0f;
float CameraMaxSpeed = 0.0f;
float CameraMinSpeed = 0.0f;
// Nonzero skips the min/max speed clamp until the next waypoint is reached, which sets it back to
// 0.
int32_t CameraSpeedUnclamped = 0;
float CameraSpeed = 0.0f;
// Zero means the next FollowWaypoints call records the current distance and angles as the start of
// the leg.
float WaypointStartDistance = 0.0f;
float WaypointStartPitch = 0.0f;
float WaypointStartYaw = 0.0f;
float WaypointStartRoll = 0.0f;
// The angles TurnMainCamera eases the main camera toward.
float CameraTargetPitch = 0.0f;
float CameraTargetYaw = 0.0f;
float CameraTargetRoll = 0.0f;

namespace {

// A twentieth of the way per unit step.
constexpr float kEaseRate = 0.05f;
constexpr float kLookEaseRate = 0.065f;

// The distance the camera pivot eases to in the distance modes; false for the
// modes that place the pivot otherwise.
bool EasedDistance(int32_t mode, int32_t v, float& target_y, double& distance) {
  const double rr10 = RingRadius(10);
  target_y = 0.0f;
  switch (mode) {
    case 1:
      target_y = 1.5f;
      distance = RingRadius(v) + 4.0;
      return true;
    case 2:
      distance = rr10 + (v / 10) * DoubleAspect * 0.5 + DoubleAspect;
      return true;
    case 3:
      distance = rr10 + (v / 10) * DoubleAspect * 0.75 + DoubleAspect;
      return true;
    case 4:
      target_y = 1.5f;
      distance = 4.0 + 0.75 * std::sqrt(std::sqrt(static_cast<double>(v)));
      return true;
    case 5:
      distance = RingRadius(v) + 1.5;
      return true;
    case 6:
      distance = std::max(rr10 + 1.05 * (v / 10) + 1.0, rr10 * DoubleInvAspect + 4.0);
      return true;
    case 7:
      distance = std::max(rr10 + 1.5 * (v / 10) + 1.0, rr10 * DoubleInvAspect + 4.0);
      return true;
    case 8:
      distance = DoubleAspect * std::ceil(std::sqrt(static_cast<double>(v))) / 2.0;
      return true;
    case 14:
      distance = 1.5 * (DoubleAspect / 2.0) * std::ceil(std::sqrt(v / 6.0));
      return true;
    case 17:
      distance = DoubleAspect * std::ceil(std::sqrt(v / 2.0)) / 2.0;
      return true;
    case 18:
      distance = std::ceil(std::sqrt(static_cast<double>(v / 6)));
      return true;
    case 19:
      distance = 0.0;
      return true;
    default:
      break;
  }
  if (const auto custom = CustomShapeOfNumber(mode)) {
    distance = custom->camDistance;
    return true;
  }
  return false;
}

// The corner cubes stand the pivot on the line from the look pivot through a
// corner point, k times as far out, afresh every frame.
void PlaceOnCorner(int32_t mode, int32_t v) {
  // Mode 15 takes the root of v / 3 in integers, so v = 12 gives k = 2. Mode 13 uses v itself.
  const double root = mode == 13 ? std::sqrt(static_cast<double>(v)) : std::sqrt(static_cast<double>(v / 3));
  const auto k = static_cast<int32_t>(std::ceil(root));
  if (mode == 13) {
    PositionEntity(CameraPivot, 2, 2, -2, 0);
  } else {
    PositionEntity(CameraPivot, -2, -2, 2, 0);
  }
  PointEntity(CameraPivot, LookPivot, 0);
  const float d = EntityDistance(CameraPivot, LookPivot);
  // After PointEntity the local z axis faces the look pivot, so moving by d − k·d moves back (k −
  // 1)·d, to k·d out. With k = 2 the pivot moves back by d. With k = 1 it stays on the corner, and
  // with v = 0 (k = 0) it lands on the look pivot.
  MoveEntity(CameraPivot, 0, 0, d - static_cast<float>(k) * d);
}

// While any picture is active, the camera aims 30 degrees off its target. The offset is pitch when
// the target roll is exactly ±90, otherwise yaw. Each frame it turns a share of the remaining
// angle difference.
void TurnMainCamera(float step, int32_t active) {
  float yaw_offset = 0.0f;
  float pitch_offset = 0.0f;
  if (active != 0) {
    if (CameraTargetRoll == 90.0f) {
      pitch_offset = 30.0f;
    } else if (CameraTargetRoll == -90.0f) {
      pitch_offset = -30.0f;
    } else {
      yaw_offset = 30.0f;
    }
  }
  const float p = EntityPitch(MainCamera, 0);
  const float w = EntityYaw(MainCamera, 0);
  const float r = EntityRoll(MainCamera, 0);
  const float share = EaseShare(kEaseRate, step);
  TurnEntity(MainCamera, (CameraTargetPitch + pitch_offset - p) * share, (CameraTargetYaw + yaw_offset - w) * share,
             (CameraTargetRoll - r) * share, 0);
}

// Only the z move reaches the eased distance. If d = 12 and the target is 10, a share of 0.1 moves
// the pivot 0.2 forward, and a pivot that is too near moves backward.
void MoveCameraPivot(float step) {
  const int32_t v = ViewCount;
  float target_y = 0.0f;
  double distance = 0.0;
  if (EasedDistance(ViewMode, v, target_y, distance)) {
    const float d = EntityDistance(CameraPivot, LookPivot);
    const float x = EntityX(CameraPivot, 0);
    const float y = EntityY(CameraPivot, 0);
    const float share = EaseShare(kEaseRate, step);
    MoveEntity(CameraPivot, (0.0f - x) * share, (target_y - y) * share, static_cast<float>((d - distance) * share));
    return;
  }
  if (ViewMode == 13 || ViewMode == 15) {
    PlaceOnCorner(ViewMode, v);
    return;
  }
  FollowWaypoints(step);
}

// A look pivot that has a parent is left where its parent carries it. Otherwise it eases toward
// the origin. The camera pivot is then re-aimed at it, so the facing is right after the move that
// preceded it.
void EaseLookPivot(float step) {
  if (GetParent(LookPivot)) return;
  const float x = EntityX(LookPivot, 0);
  const float y = EntityY(LookPivot, 0);
  const float z = EntityZ(LookPivot, 0);
  const float share = EaseShare(kLookEaseRate, step);
  TranslateEntity(LookPivot, (0.0f - x) * share, (0.0f - y) * share, (0.0f - z) * share, 0);
  PointEntity(CameraPivot, LookPivot, 0);
}

}  // namespace

// Only the first call empties the list; later calls do nothing.
void InitCameras() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  CameraWaypoints.Clear();
}

void ResetCameraState() {
  CameraWaypoints.Clear();
  ViewMode = 0;
  ViewCount = 0;
  ViewIsTrack = 0;
  ArriveDistance = 0.0f;
  CameraSpeedFactor = 0.0f;
  CameraMaxSpeed = 0.0f;
  CameraMinSpeed = 0.0f;
  CameraSpeedUnclamped = 0;
  CameraSpeed = 0.0f;
  WaypointStartDistance = 0.0f;
  WaypointStartPitch = 0.0f;
  WaypointStartYaw = 0.0f;
  WaypointStartRoll = 0.0f;
  CameraTargetPitch = 0.0f;
  CameraTargetYaw = 0.0f;
  CameraTargetRoll = 0.0f;
}

// The main camera is a child of CameraPivot, so pivot moves carry it. The overlay camera sits 1000
// units out with a 20-unit range and clears only depth, so it draws its own items over the main
// image. At 1920×1080, HUDDepth and DoubleAspect are both about 3.56 and DoubleInvAspect is 1.125.
void SetupCameras() {
  CameraPivot = CreatePivot(nullptr);
  LookPivot = CreatePivot(nullptr);
  TrackCentre = CreatePivot(nullptr);
  MainCamera = CreateCamera(CameraPivot);
  CameraRange(MainCamera, 0.1f, 1000.0f);
  PositionEntity(CameraPivot, 0, 0, -10, 0);
  OverlayCamera = CreateCamera(nullptr);
  PositionEntity(OverlayCamera, 1000, 1000, 1000, 0);
  CameraRange(OverlayCamera, 0.1f, 20.0f);
  CameraClsMode(OverlayCamera, 0, 1);
  const auto width = static_cast<float>(graphics_width);
  const auto height = static_cast<float>(graphics_height);
  // A display not yet open has no ratios; keep them finite.
  if (width <= 0.0f || height <= 0.0f) return;
  HUDDepth = width > height ? 2.0f * (width / height) : 2.0f * (height / width);
  DoubleAspect = 2.0f * (width / height);
  DoubleInvAspect = 2.0f * (height / width);
}

// Waypoints go first. The main camera is freed before CameraPivot, its parent, and null nodes are
// skipped.
void FreeCameras() {
  FreeCameraWaypoints();
  for (const auto& node : {std::shared_ptr<TEntity>(OverlayCamera), std::shared_ptr<TEntity>(TrackCentre),
                           std::shared_ptr<TEntity>(LookPivot), std::shared_ptr<TEntity>(MainCamera),
                           std::shared_ptr<TEntity>(CameraPivot)}) {
    if (node) FreeEntity(node);
  }
}

void FreeCameraWaypoints() {
  for (const auto& waypoint : CameraWaypoints) {
    if (waypoint) FreeEntity(waypoint);
  }
  CameraWaypoints.Clear();
}

// The camera turns, then its pivot moves, then the look pivot eases and the camera pivot is
// re-aimed.
int32_t UpdateCameraMotion(float step, int32_t active) {
  TurnMainCamera(step, active);
  MoveCameraPivot(step);
  EaseLookPivot(step);
  return 0;
}

// Waypoints are followed in the order they are added.
int32_t AddCameraWaypoint(float x, float y, float z, float pitch, float yaw, float roll) {
  auto waypoint = CreatePivot(nullptr);
  PositionEntity(waypoint, x, y, z, 0);
  RotateEntity(waypoint, pitch, yaw, roll, 0);
  CameraWaypoints.AddLast(waypoint);
  return 0;
}

// With an empty track the pivot stays put.
int32_t FollowWaypoints(float step) {
  const auto waypoint = CameraWaypoints.First();
  if (!waypoint) return 0;
  const float d = EntityDistance(CameraPivot, waypoint);
  if (WaypointStartDistance == 0.0f) {
    WaypointStartDistance = d;
    WaypointStartPitch = EntityPitch(CameraPivot, 0);
    WaypointStartYaw = EntityYaw(CameraPivot, 0);
    WaypointStartRoll = EntityRoll(CameraPivot, 0);
  }
  float speed = d * CameraSpeedFactor;
  // The speed rises slowly but may drop at once.
  if (speed > CameraSpeed + speed * 0.1f) speed = CameraSpeed + 0.0001f;
  if (CameraSpeedUnclamped == 0) {
    if (speed > CameraMaxSpeed) {
      speed = CameraMaxSpeed;
    } else if (speed < CameraMinSpeed) {
      speed = CameraMinSpeed;
    }
  }
  CameraSpeed = speed;
  PointEntity(CameraPivot, waypoint, 0);
  MoveEntity(CameraPivot, 0, 0, speed * step);
  // Setting out from the waypoint itself leaves no way to share: the pivot
  // takes the waypoint's rotation.
  const float f = WaypointStartDistance > 0.0f ? 1.0f - d / WaypointStartDistance : 1.0f;
  const float pw = EntityPitch(waypoint, 0);
  const float yw = EntityYaw(waypoint, 0);
  const float rw = EntityRoll(waypoint, 0);
  RotateEntity(CameraPivot, WaypointStartPitch + f * (pw - WaypointStartPitch),
               WaypointStartYaw + f * (yw - WaypointStartYaw), WaypointStartRoll + f * (rw - WaypointStartRoll), 0);
  // The arrival test uses the distance after the move. Resetting the start distance makes the next
  // call record a new leg toward the following waypoint.
  if (EntityDistance(CameraPivot, waypoint) < ArriveDistance) {
    CameraSpeedUnclamped = 0;
    FreeEntity(waypoint);
    CameraWaypoints.Remove(waypoint);
    WaypointStartDistance = 0.0f;
  }
  return 0;
}

// The screen height maps to 4 units at HUDDepth, centred on the middle of the screen. On a
// 1080-pixel screen, sy = 0 gives y = 2 and sy = 1080 gives y = −2.
int32_t PositionAtScreenPoint(const std::shared_ptr<TEntity>& entity, float sx, float sy, int32_t keepDepth) {
  const auto width = static_cast<float>(graphics_width);
  const auto height = static_cast<float>(graphics_height);
  const float x = 4.0f * (sx - width / 2.0f) / height;
  const float y = 2.0f - 4.0f * sy / height;
  if (keepDepth == 0) {
    PositionEntity(entity, x, y, HUDDepth, 0);
    return 0;
  }
  const float z = EntityZ(entity, 0);
  // Scaling by z / HUDDepth keeps the entity on the same sight line at its own depth: at twice
  // HUDDepth, x and y double.
  const float f = z / HUDDepth;
  PositionEntity(entity, f * x, f * y, z, 0);
  return 0;
}
