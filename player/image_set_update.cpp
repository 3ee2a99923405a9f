// The current set's per-frame update: motion toward the shape, joining
// pictures, auto-activation, shape changes and the hand-over to a follow-up
// set; and the set's answers to the viewer's clicks.
#include "player/image_set.h"

int32_t TImageSet::Update(float, int32_t, float) { return 0; }
void TImageSet::AdvanceShape(int32_t, int32_t) {}
void TImageSet::ForceShape(int32_t) {}
void TImageSet::Deconstruct() {}
std::shared_ptr<TElement> TImageSet::HandleInputHit(int32_t, int32_t) { return nullptr; }
std::shared_ptr<TElement> TImageSet::GetActiveElement() { return nullptr; }
void TImageSet::DeactivateAllElements() {}
void TImageSet::RepositionAllElements() {}
void TImageSet::RepositionElement(const std::shared_ptr<TElement>&, int32_t) {}
void TImageSet::ExpireSet(int32_t) {}
void TImageSet::SwitchToNextSet() {}
void TImageSet::Free(int32_t) {}
