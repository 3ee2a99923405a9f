// Taking a set's progress and putting a freshly read set back there.
#include "player/show/set_progress.h"

#include "engine/api.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/show/camera_tracks.h"
#include "player/show/image_set.h"

namespace {

std::vector<int32_t> ValuesOf(const TList<intobject>& list) {
  std::vector<int32_t> values;
  for (const auto& item : list) {
    if (item) values.push_back(item->value);
  }
  return values;
}

std::shared_ptr<TList<intobject>> ListOf(const std::vector<int32_t>& values) {
  auto list = std::make_shared<TList<intobject>>();
  for (const int32_t value : values) list->AddLast(intobject::NewValue(value));
  return list;
}

}  // namespace

TSetProgress TakeSetProgress(const TImageSet& set) {
  TSetProgress progress;
  progress.name = set.name;
  progress.shapes = ValuesOf(*set.shapesQue);
  if (set.expired != 0 || set.activeShape == kParkingShape) return progress;
  progress.stepShapes = ValuesOf(*set.stepShapes);
  if (set.stepTimes) progress.stepTimes = ValuesOf(*set.stepTimes);
  progress.activeShape = set.activeShape;
  progress.viewDuration = set.viewDuration;
  progress.timeLeft = set.timeLeft;
  if (set.anchorPivot) {
    const MutexLock graphics_lock(GraphicsMutex);
    progress.pitch = EntityPitch(set.anchorPivot, 0);
    progress.yaw = EntityYaw(set.anchorPivot, 0);
    progress.roll = EntityRoll(set.anchorPivot, 0);
  }
  progress.camera = TakeCameraPlace();
  return progress;
}

std::shared_ptr<TImageSet> ResumeSet(const TSetProgress& progress) {
  const auto set = progress.name.empty() ? nullptr : FindSet(progress.name);
  if (!set) return nullptr;
  // Later visits go through the shapes the viewer left the set with.
  if (!progress.shapes.empty()) set->shapesQue = ListOf(progress.shapes);
  set->LoadSet();
  // A set display file that went away hands over to another set instead.
  if (CurrentSet != set || progress.activeShape == 0) return set;
  set->stepShapes = ListOf(progress.stepShapes);
  set->stepTimes = progress.stepTimes ? ListOf(*progress.stepTimes) : nullptr;
  set->activeShape = progress.activeShape;
  set->viewDuration = progress.viewDuration;
  set->timeLeft = progress.timeLeft;
  // The pictures' places hang on the anchor, so they stand where they stood.
  if (set->anchorPivot) {
    const MutexLock graphics_lock(GraphicsMutex);
    RotateEntity(set->anchorPivot, progress.pitch, progress.yaw, progress.roll, 0);
  }
  // The loaded pictures are still parked: they fly to this shape's places as
  // their countdowns end, like those of any set just loaded.
  UpdateViewMotion(set->activeShape, set->spritesCountTarget, 1);
  if (progress.camera) PutCameraPlace(*progress.camera);
  return set;
}
