// The fade list of cross-fading backgrounds and the operations that drive it.
#include "player/element_fades.h"

#include "player/element.h"

TList<TElement> FadeList;

void InitElementFades() { FadeList.Clear(); }
void FadeInNextBackground(TList<TElement>&, int32_t) {}
int32_t UpdateFades(float) { return 0; }
void SetFadeDirection(int32_t) {}
int32_t AllFadesIn() { return 1; }
int32_t FadesWithin(const TList<TElement>&) { return 1; }
void DropFades(const TList<TElement>&) {}
