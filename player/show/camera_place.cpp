// Taking the camera's place and putting it back. Every mode but a track eases
// the camera from wherever it stands, so the place is all its motion needs.
#include "player/show/camera_place.h"

#include "engine/api.h"
#include "player/app/shared_state.h"
#include "player/pictures/camera_nodes.h"
#include "player/show/scene_cameras.h"

namespace {

std::array<float, 3> PlaceOf(const std::shared_ptr<TEntity>& entity) {
  return {EntityX(entity, 0), EntityY(entity, 0), EntityZ(entity, 0)};
}

std::array<float, 3> TurnOf(const std::shared_ptr<TEntity>& entity) {
  return {EntityPitch(entity, 0), EntityYaw(entity, 0), EntityRoll(entity, 0)};
}

}  // namespace

std::optional<TCameraPlace> TakeCameraPlace() {
  const MutexLock graphics_lock(GraphicsMutex);
  if (ViewIsTrack != 0 || !CameraPivot || !LookPivot) return std::nullopt;
  TCameraPlace place;
  place.mode = ViewMode;
  place.position = PlaceOf(CameraPivot);
  place.rotation = TurnOf(CameraPivot);
  place.look = PlaceOf(LookPivot);
  if (MainCamera) place.turn = TurnOf(MainCamera);
  return place;
}

void PutCameraPlace(const TCameraPlace& place) {
  const MutexLock graphics_lock(GraphicsMutex);
  if (place.mode != ViewMode || ViewIsTrack != 0 || !CameraPivot || !LookPivot) return;
  PositionEntity(CameraPivot, place.position[0], place.position[1], place.position[2], 0);
  RotateEntity(CameraPivot, place.rotation[0], place.rotation[1], place.rotation[2], 0);
  PositionEntity(LookPivot, place.look[0], place.look[1], place.look[2], 0);
  if (MainCamera) RotateEntity(MainCamera, place.turn[0], place.turn[1], place.turn[2], 0);
}
