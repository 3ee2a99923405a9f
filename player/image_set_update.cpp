// The current set's per-frame update: motion toward the shape, joining
// pictures, auto-activation, shape changes and the hand-over to a follow-up
// set; and the set's answers to the viewer's clicks.
#include <algorithm>
#include <iostream>

#include "engine/api.h"
#include "player/camera_tracks.h"
#include "player/element.h"
#include "player/element_fades.h"
#include "player/image_set.h"
#include "player/list_utils.h"
#include "player/log.h"
#include "player/scene_cameras.h"
#include "player/shape_layout.h"
#include "player/shape_turning.h"
#include "player/shared_state.h"
#include "player/sparks.h"
#include "platform/program_error.h"
#include "platform/random.h"

namespace {

// The activeShape value Deconstruct sets when the shape queue runs out. While it is set,
// auto-activation stops, and Update expires the set once every target picture is at rest.
constexpr int32_t kLeavingShape = 100;

}  // namespace

// Returns how many elements are active this frame, counting one auto-activated here. Each frame
// runs in order: the watch-folder pass, the element updates, the target count, auto-activation,
// the turn, and then the shape or expiry decision.
int32_t TImageSet::Update(float step, int32_t allowSwitch, float speed) {
  // A finished watch thread is joined and dropped on one frame. The next pass starts on a later
  // frame, when no thread is held and no child threads run.
  if (!watchFolder.empty() && ChildThreadCount == 0 && (!WatchThread || WatchPassEnded())) {
    if (WatchThread) {
      if (WatchThread->joinable()) WatchThread->join();
      WatchThread.reset();
    } else {
      StartWatchPass(watchFolder);
    }
  }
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
    int32_t previous = 0;
    // i counts only non-null elements, the same index the other loops pass to RepositionElement as
    // the picture's slot in the shape.
    for (const auto& element : sprites->ToArray()) {
      if (!element) continue;
      if (element->active != 0) {
        ++active;
        // With viewDuration 0 a picture shows only once: an active one leaves the auto list for
        // good.
        if (autoActivateList && viewDuration == 0) autoActivateList->Remove(element);
      }
      // 1 means the countdown ran out in this call, so the picture goes back to its slot in the
      // shape.
      if (element->Update(step, 0) == 1) {
        element->MakeInactive(nullptr);
        RepositionElement(element, i);
      }
      if (element->AtDestination() != 0) {
        ++arrived;
        // Pictures at rest that still count down are not yet free to leave; the leaving shape
        // subtracts them.
        if (element->changeTime > 0) ++waiting;
      }
      ++i;
      // Elements past last frame's count were appended by loaders since then. Each gets a
      // countdown 250 ms after its predecessor's; after a predecessor at 1000 it gets 1250, and
      // the first gets 250. Its texture bytes move from the free budget to the set.
      if (i > lastSpriteCount) {
        joined = true;
        if (autoActivate != 0) {
          if (!autoActivateList) autoActivateList = std::make_shared<TList<TElement>>();
          autoActivateList->AddLast(element);
        }
        element->changeTime = static_cast<float>(previous + 250);
        vramsize += element->vramsize;
        FreeVideoMemory -= element->vramsize;
      }
      previous = static_cast<int32_t>(element->changeTime);
      if (element->positionChanges == 0) allPlaced = false;
    }
    // The whole list is reshuffled whenever pictures joined, so newcomers do not always come last.
    if (joined && autoActivateList && randomize != 0) ShuffleList(autoActivateList.get());
  }
  // The target counts every file of the set's pools, but pictures that do not
  // fit the budget or cannot be decoded never arrive: once the loaders are done
  // the shape is laid out for the pictures there are, and the leaving shape
  // waits only for them.
  const bool loadersDone = PoolThreadCount == 0;
  // With a target of 40, 37 pictures and the loaders done, the target drops to 37 and the shape is
  // laid out again. More pictures than the target always raise it.
  if (i > spritesCountTarget || (i < spritesCountTarget && loadersDone)) {
    if (i > spritesCountTarget) std::cout << "gained extra" << std::endl;
    spritesCountTarget = i;
    RepositionAllElements();
    UpdateViewMotion(activeShape, spritesCountTarget, 0);
  }
  if (autoActivate != 0) {
    // Only the pool loaders may still be running. Other child threads hold auto-activation back.
    const bool others_idle = ChildThreadCount - PoolThreadCount == 0;
    if (others_idle && autoActivateList && !autoActivateList->IsEmpty() && active == 0 && expired == 0 &&
        activeShape != kLeavingShape) {
      const auto element = autoActivateList->RemoveFirst();
      if (element) {
        element->MakeActive(MainCamera, nullptr, 0);
        element->changeTime = static_cast<float>(autoSpriteTime);
        ++active;
        // With a view duration the picture goes to the back of the list, so the pictures take
        // turns.
        if (viewDuration != 0) autoActivateList->AddLast(element);
      }
    } else if (!autoActivateList || autoActivateList->IsEmpty()) {
      const MutexLock lock(SetPoolMutex);
      autoActivateList = std::make_shared<TList<TElement>>(sprites->Copy());
      if (randomize != 0) ShuffleList(autoActivateList.get());
    }
  }
  TurnShape(step * speed, ViewMode, anchorPivot, spritesCountTarget);
  if (expired != 0) {
    ExpireSet(allowSwitch);
  } else if (CameraWaypoints.Count() == 1) {
    if (viewDuration == -1) {
      ForceShape(activeShape);
    } else {
      AdvanceShape(1, 0);
      // On a track the leaving shape expires at once, without waiting for the pictures to arrive.
      if (ViewIsTrack != 0 && activeShape == kLeavingShape) ExpireSet(allowSwitch);
    }
  } else if (activeShape == kLeavingShape) {
    // All target pictures must have arrived with no countdown left before the set expires.
    if (arrived - waiting == spritesCountTarget) ExpireSet(allowSwitch);
  } else if (viewDuration > 0 && timeLeft != 0 && ChildThreadCount == 0 && allPlaced) {
    timeLeft = static_cast<int32_t>(static_cast<float>(timeLeft) - step * 60.0f);
    if (timeLeft <= 0) {
      timeLeft = 0;
      AdvanceShape(1, 0);
    }
  }
  // Used next frame to spot newly appended elements.
  lastSpriteCount = i;
  return active;
}

// An empty shape queue starts the leaving shape instead. Null entries give 0. Without a stepTimes
// list, viewDuration keeps its old value.
void TImageSet::AdvanceShape(int32_t repositionAll, int32_t snap) {
  if (stepShapes->IsEmpty()) {
    Deconstruct();
    return;
  }
  const auto shape = stepShapes->RemoveFirst();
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
  // Putting the shape first makes it the next one AdvanceShape takes.
  stepShapes->AddFirst(intobject::NewValue(shape));
  AdvanceShape(1, 0);
}

// Pictures at rest leave in order of distance: countdown = 1 + 250 × (distance − nearest). With
// nearest 2, a picture at 4 gets 501 ms. Pictures still moving are sent straight to the leaving
// layout.
void TImageSet::Deconstruct() {
  activeShape = kLeavingShape;
  timeLeft = 0;
  const MutexLock lock(SetPoolMutex);
  const auto pictures = sprites->ToArray();
  float nearest = 1000.0f;
  // Loaders may be building sprites meanwhile: distances are measured under
  // the graphics lock.
  const auto distance_to_camera = [&nearest](const TElement& element) {
    // Returning nearest leaves the minimum unchanged and gives such a picture a 1 ms countdown.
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
        element->changeTime = 1.0f + (distance_to_camera(*element) - nearest) * 250.0f;
      } else {
        RepositionElement(element, i);
      }
    }
    ++i;
  }
}

void TImageSet::ExpireSet(int32_t allowSwitch) {
  expired = 1;
  // While no fade runs, each call fades in the tool set's next background and returns before any
  // switch.
  if (FadeList.IsEmpty() && ToolSet && !ToolSet->backgrounds->IsEmpty()) {
    FadeInNextBackground(*ToolSet->backgrounds, 0);
    return;
  }
  // The switch waits until switching is allowed, the fade checks report done and no sparks remain.
  if (allowSwitch != 0 && ToolSet && FadesWithin(*ToolSet->backgrounds) != 0 && AllFadesIn() != 0 &&
      SparkList.IsEmpty()) {
    SwitchToNextSet();
  }
}

void TImageSet::SwitchToNextSet() {
  // The tool set is prepared before its first own switch.
  if (this == ToolSet.get() && toolSetPrepared == 0) PrepareToolSet(ToolSet);
  Log(name + " is switching to next set", 8);
  // A random entry of nextSet is loaded if it names a known set. Otherwise the tool set ends the
  // program, and any other set defers to the tool set.
  const auto items = SplitListString(nextSet);
  if (!items.empty()) {
    const std::string& pick = items[static_cast<size_t>(Rand(0, static_cast<int32_t>(items.size()) - 1))];
    if (!pick.empty()) {
      if (const auto set = FindSet(pick)) {
        set->LoadSet();
        return;
      }
    }
  }
  if (this == ToolSet.get()) {
    Log("Tool set has no target sets. Please give tool set a start point.", 1);
    ExitNow(0);
  }
  Log("Set " + name + " has no followup sets, using the toolset to start over", 2);
  // The tool set may switch to this very set; keep it alive meanwhile.
  const auto tool_set = ToolSet;
  tool_set->SwitchToNextSet();
}

std::shared_ptr<TElement> TImageSet::HandleInputHit(int32_t x, int32_t y) {
  std::shared_ptr<TEntity> picked;
  {
    const MutexLock graphics(GraphicsMutex);
    picked = MainCamera ? CameraPick(MainCamera, static_cast<float>(x), static_cast<float>(y)) : nullptr;
  }
  // A click on empty space sends every active picture back.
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
    // Touching an inactive picture first sends the others back, so only one stack is forward.
    if (owner->active == 0) DeactivateAllElements();
    picture->changeTime = static_cast<float>(activeTimeout);
    owner->MakeActive(MainCamera, nullptr, 0);
    if (owner->sprite && MainCamera) {
      const MutexLock graphics(GraphicsMutex);
      SparkBurst(EntityX(owner->sprite, 1), EntityY(owner->sprite, 1), EntityZ(owner->sprite, 1), 25,
                 EntityDistance(owner->sprite, MainCamera) / 10.0f);
    }
    // Null when no picture's stack holds the picked entity.
    return owner;
  }
  return nullptr;
}

std::shared_ptr<TElement> TImageSet::GetActiveElement() {
  const MutexLock lock(SetPoolMutex);
  // The first active element in list order, or null.
  for (const auto& element : *sprites) {
    if (element && element->active != 0) return element;
  }
  return nullptr;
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
    // Active pictures stay with the camera; only the others are laid out again.
    if (element->active == 0) RepositionElement(element, i);
    ++i;
  }
}

void TImageSet::RepositionElement(const std::shared_ptr<TElement>& element, int32_t index) {
  if (!element) return;
  if (element->active != 0) element->MakeInactive(nullptr);
  {
    const MutexLock graphics(GraphicsMutex);
    if (element->sprite) ShowEntity(element->sprite);
  }
  {
    const MutexLock lock(SetPoolMutex);
    const MutexLock graphics(GraphicsMutex);
    // The slot is computed from the current shape and the target count, not the live count. The
    // move's start is recorded after the new destination is set.
    ShapeLayout(*element, index, activeShape, *sprites, anchorPivot, spritesCountTarget);
    element->UpdateStepValues(1);
  }
}

void TImageSet::Free(int32_t freeElements) {
  // 0 frees nothing. Sprites are freed under the pool lock, backgrounds without it.
  if (freeElements == 0) return;
  {
    const MutexLock lock(SetPoolMutex);
    for (const auto& element : sprites->ToArray()) {
      if (element) element->Free(1);
    }
  }
  for (const auto& element : backgrounds->ToArray()) {
    if (element) element->Free(1);
  }
}
