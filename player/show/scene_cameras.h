// The player's cameras: the main camera on its pivot, the look pivot it faces,
// the overlay camera that carries the on-screen items, the display ratios, and
// the per-frame camera motion (eased distance, corner placement or a track).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/entity.h"
#include "engine/pivot.h"
#include "platform/core/object_list.h"
#include "player/pictures/camera_nodes.h"

// View state; it outlives the scene nodes from one play cycle to the next.
extern int32_t ViewMode;
extern int32_t ViewCount;
extern TList<TPivot> CameraWaypoints;
extern int32_t ViewIsTrack;
extern float ArriveDistance;
extern float CameraSpeedFactor;
extern float CameraMaxSpeed;
extern float CameraMinSpeed;
extern int32_t CameraSpeedUnclamped;
extern float CameraSpeed;
extern float WaypointStartDistance;
extern float WaypointStartPitch;
extern float WaypointStartYaw;
extern float WaypointStartRoll;
extern float CameraTargetPitch;
extern float CameraTargetYaw;
extern float CameraTargetRoll;

// Module start-up: an empty waypoint list (once).
void InitCameras();
// Puts the view state back to its program-start values (for tests).
void ResetCameraState();

// Creates the scene nodes and the display ratios; needs the display's size.
void SetupCameras();
// Frees the waypoints and the scene nodes.
void FreeCameras();

// Frees every waypoint and empties the track.
void FreeCameraWaypoints();

// One frame of camera motion; active is the number of active pictures. 0.
int32_t UpdateCameraMotion(float step, int32_t active);
// Appends a root pivot at the given place and rotation to the track. 0.
int32_t AddCameraWaypoint(float x, float y, float z, float pitch, float yaw, float roll);
// One step of the camera pivot toward the first waypoint. 0.
int32_t FollowWaypoints(float step);
// Places a child of a camera so that it shows at screen point (sx, sy). 0.
int32_t PositionAtScreenPoint(const std::shared_ptr<TEntity>& entity, float sx, float sy, int32_t keepDepth);
