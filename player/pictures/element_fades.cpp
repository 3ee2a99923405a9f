// The fade list of cross-fading backgrounds and the operations that drive it.
#include "player/pictures/element_fades.h"

#include "engine/api.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"

// Shared by every function below. FadeInNextBackground adds to it only while it holds fewer than
// two entries, so a new background waits until UpdateFades removes one that has faded out.
TList<TElement> FadeList;

void InitElementFades() {
  FadeList.Clear();
}

// Rotates list so that repeated calls walk it in turn: with A,B,C, A fades in and list becomes
// B,C,A. An empty list leaves everything unchanged.
void FadeInNextBackground(TList<TElement>& list, int32_t immediate) {
  const std::shared_ptr<TElement> element = list.First();
  if (!element) return;
  list.RemoveLink(list.begin());
  list.AddLast(element);
  // Update(1.0, 1) takes alpha to min(1.0 + 1.0 * 1, 0.99) = 0.99, so AtDestination sees a
  // finished fade-in and the hold countdown can start.
  if (immediate) {
    FadeList.Clear();
    FadeList.AddLast(element);
    element->alphaChange = 1.0f;
    element->alpha = 1.0f;
    element->changeTime = kBackgroundHoldTime;
    element->Update(1.0f, 1);
    return;
  }
  // The list has already been rotated before this check.
  if (FadeList.Count() >= 2) return;
  // The element is already fading, which happens when list holds one background: it is turned back
  // toward full, or held still if it is already there.
  if (FadeList.Contains(element)) {
    element->alphaChange = element->alpha >= kBackgroundFullAlpha ? 0.0f : kBackgroundFadeStep;
  } else {
    FadeList.AddLast(element);
    element->alphaChange = kBackgroundFadeStep;
    element->alpha = 0.0f;
    if (element->sprite) {
      const MutexLock graphics_lock(GraphicsMutex);
      ShowEntity(element->sprite);
    }
  }
  element->changeTime = kBackgroundHoldTime;
}

int32_t UpdateFades(float step) {
  for (auto link = FadeList.begin(); link != FadeList.end(); ++link) {
    const std::shared_ptr<TElement> e = *link;
    if (!e) continue;
    // Passes only when Update reports an ended hold, or when changeTime is already 0 after a
    // fade-out start or SetFadeDirection.
    if (e->Update(step, 0) != 1 && e->changeTime != 0.0f) continue;
    // The shown background starts fading out and 1 asks the caller for the next one, which fades
    // in while this one fades out. It returns at once, so other entries wait for the next frame.
    if (e->alpha == kBackgroundFullAlpha) {
      e->alphaChange = -kBackgroundFadeStep;
      e->changeTime = 1.0f;
      return 1;
    }
    if (e->alpha == 0.0f) {
      // Returns right after the removal, so link is never advanced past the removed entry.
      FadeList.RemoveLink(link);
      return 0;
    }
  }
  return FadeList.IsEmpty() ? 1 : 0;
}

void SetFadeDirection(int32_t out) {
  for (const auto& e : FadeList) {
    if (!e) continue;
    e->alphaChange = out ? -kBackgroundFadeStep : kBackgroundFadeStep;
    // With changeTime at 0, UpdateFades acts on each entry as soon as its alpha reaches an end,
    // without a hold.
    e->changeTime = 0.0f;
  }
}

int32_t AllFadesIn() {
  for (const auto& e : FadeList) {
    if (e && e->alpha < kBackgroundFullAlpha) return 0;
  }
  return 1;
}

int32_t FadesWithin(const TList<TElement>& list) {
  // An empty fade list gives 1.
  for (const auto& e : FadeList) {
    if (e && !list.Contains(e)) return 0;
  }
  return 1;
}

void DropFades(const TList<TElement>& list) {
  for (const auto& e : FadeList) {
    if (!e || !list.Contains(e)) continue;
    e->alphaChange = 0.0f;
    e->alpha = 0.0f;
    e->changeTime = 0.0f;
    if (e->sprite) {
      const MutexLock graphics_lock(GraphicsMutex);
      EntityAlpha(e->sprite, 0.0f);
    }
  }
  // The removal runs in a second loop, so FadeList is not changed while the first loop walks it.
  for (const auto& e : list) {
    if (e) FadeList.Remove(e);
  }
}

void CompleteFadesIn() {
  for (const auto& e : FadeList) {
    // Only entries fading in are touched. alphaChange stays positive, and Update keeps alpha
    // clamped at 0.99.
    if (!e || e->alphaChange <= 0.0f) continue;
    e->alpha = kBackgroundFullAlpha;
    if (e->sprite) {
      const MutexLock graphics_lock(GraphicsMutex);
      EntityAlpha(e->sprite, e->alpha);
    }
  }
}

void ClearFades() {
  FadeList.Clear();
}
