// A set's shapes: stepping to the next shape of its list (or forcing one),
// leaving the last one, and placing its pictures on the current shape.
#include <algorithm>

#include "engine/api.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/pictures/element.h"
#include "player/show/camera_tracks.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/shape_layout.h"

// Takes the next shape, and its view time when the set has a times list, off the step queues. An
// empty shape queue parks the set through Deconstruct instead.
void TImageSet::AdvanceShape(int32_t repositionAll, int32_t snap) {
  if (stepShapes->IsEmpty()) {
    Deconstruct();
    return;
  }
  const auto shape = stepShapes->RemoveFirst();
  // A null queue entry gives shape 0.
  activeShape = shape ? shape->value : 0;
  if (stepTimes) {
    const auto time = stepTimes->RemoveFirst();
    viewDuration = time ? time->value : 0;
  }
  timeLeft = viewDuration;
  UpdateViewMotion(activeShape, spritesCountTarget, snap);
  if (repositionAll != 0) RepositionAllElements();
}

void TImageSet::ForceShape(int32_t shape) {
  // Put at the front, so it is taken next and the rest of the queue follows unchanged.
  stepShapes->AddFirst(intobject::NewValue(shape));
  AdvanceShape(1, 0);
}

void TImageSet::Deconstruct() {
  // No view time is left: the frame update now waits for every placed picture to arrive, then
  // expires the set.
  activeShape = kParkingShape;
  timeLeft = 0;
  const MutexLock lock(SetPoolMutex);
  const auto pictures = sprites->ToArray();
  float nearest = 1000.0f;
  // Loaders may be building sprites meanwhile: distances are measured under
  // the graphics lock.
  const auto distance_to_camera = [&nearest](const TElement& element) {
    // A picture with no sprite, or with no camera pivot, counts as the current nearest, so it
    // never lowers the minimum.
    if (!element.sprite || !CameraPivot) return nearest;
    const MutexLock graphics(GraphicsMutex);
    return EntityDistance(element.sprite, CameraPivot);
  };
  for (const auto& element : pictures) {
    if (element) nearest = std::min(nearest, distance_to_camera(*element));
  }
  int32_t i = 0;
  for (const auto& element : pictures) {
    if (!element) continue;
    if (element->active == 0) {
      if (element->AtDestination() != 0) {
        // The departure delay grows with distance past the nearest. The nearest picture waits 1,
        // and one 2 units further waits 1 + 2 × 250 = 501, so pictures leave nearest first.
        element->changeTime = 1.0f + (distance_to_camera(*element) - nearest) * 250.0f;
      } else {
        RepositionElement(element, i);
      }
    }
    // Counts every non-null picture, active ones included, so each keeps its layout slot.
    ++i;
  }
}

void TImageSet::DeactivateAllElements() {
  const MutexLock lock(SetPoolMutex);
  int32_t i = 0;
  for (const auto& element : sprites->ToArray()) {
    if (!element) continue;
    if (element->active != 0) {
      element->MakeInactive(nullptr);
      RepositionElement(element, i);
    }
    ++i;
  }
}

void TImageSet::RepositionAllElements() {
  const MutexLock lock(SetPoolMutex);
  int32_t i = 0;
  for (const auto& element : sprites->ToArray()) {
    if (!element) continue;
    if (element->active == 0) RepositionElement(element, i);
    ++i;
  }
}

void TImageSet::RepositionElement(const std::shared_ptr<TElement>& element, int32_t index) {
  if (!element) return;
  // An active picture is released before it is laid out again.
  if (element->active != 0) element->MakeInactive(nullptr);
  {
    const MutexLock graphics(GraphicsMutex);
    if (element->sprite) ShowEntity(element->sprite);
  }
  {
    // Taken in the same order as the frame update takes them.
    const MutexLock lock(SetPoolMutex);
    const MutexLock graphics(GraphicsMutex);
    ShapeLayout(*element, index, activeShape, *sprites, anchorPivot, spritesCountTarget);
    element->UpdateStepValues(1);
  }
}
