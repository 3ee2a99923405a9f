// The current set's per-frame update: motion toward the shape, joining
// pictures, auto-activation, shape changes and the set's expiry; and the set's
// answers to the viewer's clicks.
#include <algorithm>

#include "engine/api.h"
#include "player/app/bounded_numbers.h"
#include "player/app/list_utils.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/show/camera_tracks.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/shape_turning.h"
#include "player/show/sparks.h"

int32_t TImageSet::Update(float step, int32_t allowSwitch, float speed) {
  if (!watchFolder.empty() && ChildThreadCount == 0 && (!WatchThread || WatchPassEnded())) {
    if (WatchThread) {
      if (WatchThread->joinable()) WatchThread->join();
      WatchThread.reset();
    } else {
      StartWatchPass(watchFolder);
    }
  }
  // Paused (speed 0), nothing moves the show on: the countdowns of placed
  // pictures (an active picture's return, the leaving stagger), auto-activation,
  // the view time and the hand-over wait. Pictures in flight still land and
  // parked ones still fly in: that is a picture arriving, not the show moving on.
  const bool paused = speed == 0.0f;
  int32_t active = 0;
  int32_t arrived = 0;
  int32_t waiting = 0;
  int32_t i = 0;
  bool joined = false;
  bool allPlaced = true;
  {
    const MutexLock lock(SetPoolMutex);
    // The element updates call the engine while workers may build sprites.
    const MutexLock graphics(GraphicsMutex);
    // Fly-in times follow one another by 250 ms, held within int32's range.
    int32_t previous = 0;
    for (const auto& element : sprites->ToArray()) {
      if (!element) continue;
      if (element->active != 0) {
        ++active;
        if (autoActivateList && viewDuration == 0) autoActivateList->Remove(element);
      }
      const int32_t countDown = paused && element->positionChanges != 0 ? 0 : 1;
      if (element->Update(step, 0, countDown) == 1) {
        element->MakeInactive(nullptr);
        RepositionElement(element, i);
      }
      if (element->AtDestination() != 0) {
        ++arrived;
        if (element->changeTime > 0) ++waiting;
      }
      ++i;
      if (i > lastSpriteCount) {
        joined = true;
        if (autoActivate != 0) {
          if (!autoActivateList) autoActivateList = std::make_shared<TList<TElement>>();
          autoActivateList->AddLast(element);
        }
        element->changeTime = static_cast<float>(int64_t{previous} + 250);
        vramsize += element->vramsize;
      }
      previous = TruncatedInt32(element->changeTime);
      if (element->positionChanges == 0) allPlaced = false;
    }
    if (joined && autoActivateList && randomize != 0) ShuffleList(autoActivateList.get());
  }
  // The target counts every file of the set's pools, but pictures that do not
  // fit the budget or cannot be decoded never arrive: once the loaders are done
  // the shape is laid out for the pictures there are, and the leaving shape
  // waits only for them.
  const bool loadersDone = PoolThreadCount == 0;
  if (i > spritesCountTarget || (i < spritesCountTarget && loadersDone)) {
    if (i > spritesCountTarget) Log("gained extra", 8);
    spritesCountTarget = i;
    RepositionAllElements();
    UpdateViewMotion(activeShape, spritesCountTarget, 0);
  }
  if (autoActivate != 0) {
    const bool others_idle = ChildThreadCount - PoolThreadCount == 0;
    if (!paused && others_idle && autoActivateList && !autoActivateList->IsEmpty() && active == 0 && expired == 0 &&
        activeShape != kParkingShape) {
      const auto element = autoActivateList->RemoveFirst();
      if (element) {
        element->MakeActive(MainCamera, nullptr, 0);
        element->changeTime = static_cast<float>(autoSpriteTime);
        ++active;
        if (viewDuration != 0) autoActivateList->AddLast(element);
      }
    } else if (!autoActivateList || autoActivateList->IsEmpty()) {
      const MutexLock lock(SetPoolMutex);
      autoActivateList = std::make_shared<TList<TElement>>(sprites->Copy());
      if (randomize != 0) ShuffleList(autoActivateList.get());
    }
  }
  TurnShape(step * speed, ViewMode, anchorPivot, spritesCountTarget);
  if (paused) {
    // The shape, its view time and the set stay until the show runs again.
  } else if (expired != 0) {
    ExpireSet(allowSwitch);
  } else if (CameraWaypoints.Count() == 1) {
    if (viewDuration == -1) {
      ForceShape(activeShape);
    } else {
      AdvanceShape(1, 0);
      if (ViewIsTrack != 0 && activeShape == kParkingShape) ExpireSet(allowSwitch);
    }
  } else if (activeShape == kParkingShape) {
    if (arrived - waiting == spritesCountTarget) ExpireSet(allowSwitch);
  } else if (viewDuration > 0 && timeLeft != 0 && ChildThreadCount == 0 && allPlaced) {
    // In double: a time near int32's end (24 days) passed through float would
    // round past the end, out of int32's range.
    timeLeft = TruncatedInt32(static_cast<double>(timeLeft) - static_cast<double>(step) * 60.0);
    if (timeLeft <= 0) {
      timeLeft = 0;
      AdvanceShape(1, 0);
    }
  }
  lastSpriteCount = i;
  return active;
}

void TImageSet::ExpireSet(int32_t allowSwitch) {
  expired = 1;
  if (FadeList.IsEmpty() && ToolSet && !ToolSet->backgrounds->IsEmpty()) {
    FadeInNextBackground(*ToolSet->backgrounds, 0);
    return;
  }
  if (allowSwitch != 0 && ToolSet && FadesWithin(*ToolSet->backgrounds) != 0 && AllFadesIn() != 0 &&
      SparkList.IsEmpty()) {
    SwitchToNextSet();
  }
}

std::shared_ptr<TElement> TImageSet::HandleInputHit(int32_t x, int32_t y) {
  std::shared_ptr<TEntity> picked;
  {
    const MutexLock graphics(GraphicsMutex);
    picked = MainCamera ? CameraPick(MainCamera, static_cast<float>(x), static_cast<float>(y)) : nullptr;
  }
  if (!picked) {
    DeactivateAllElements();
    return nullptr;
  }
  const MutexLock lock(SetPoolMutex);
  for (const auto& picture : sprites->ToArray()) {
    if (!picture) continue;
    const auto owner = picture->StackContainsObject(picked);
    if (!owner) continue;
    Log("Touched " + owner->name, 1);
    if (owner->active == 0) DeactivateAllElements();
    picture->changeTime = static_cast<float>(activeTimeout);
    owner->MakeActive(MainCamera, nullptr, 0);
    if (owner->sprite && MainCamera) {
      const MutexLock graphics(GraphicsMutex);
      SparkBurst(EntityX(owner->sprite, 1), EntityY(owner->sprite, 1), EntityZ(owner->sprite, 1), 25,
                 EntityDistance(owner->sprite, MainCamera) / 10.0f);
    }
    return owner;
  }
  return nullptr;
}

std::shared_ptr<TElement> TImageSet::GetActiveElement() {
  const MutexLock lock(SetPoolMutex);
  for (const auto& element : *sprites) {
    if (element && element->active != 0) return element;
  }
  return nullptr;
}
