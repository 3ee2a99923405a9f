// Cross-fading backgrounds: the fade list holds the backgrounds that are shown
// or fading (normally the one going out and the one coming in). The set logic
// and the per-frame update drive it; TElement::Update does the fading itself.
#pragma once

#include <cstdint>

#include "platform/core/object_list.h"

class TElement;

// Backgrounds currently visible or fading.
extern TList<TElement> FadeList;

constexpr float kBackgroundHoldTime = 5000.0f;  // ms a background stays fully shown
constexpr float kBackgroundFadeStep = 0.025f;   // alpha per frame step while fading
constexpr float kBackgroundFullAlpha = 0.99f;

// Starts the module with an empty fade list.
void InitElementFades();
// Brings in the first background of list and rotates list by one place;
// immediate shows it at full strength at once, alone.
void FadeInNextBackground(TList<TElement>& list, int32_t immediate);
// Per-frame update; 1 when the caller should bring in the next background.
int32_t UpdateFades(float step);
// Every background of the fade list fades out (out != 0) or in (out == 0).
void SetFadeDirection(int32_t out);
// 1 when every background of the fade list is fully shown (or the list is empty).
int32_t AllFadesIn();
// 1 when list holds every background of the fade list.
int32_t FadesWithin(const TList<TElement>& list);
// Hides the backgrounds of list that are in the fade list and forgets them.
void DropFades(const TList<TElement>& list);
// Every background fading in is shown at full strength at once; its hold time
// is left as it is.
void CompleteFadesIn();
// Forgets every background: 3D has ended and freed them.
void ClearFades();
