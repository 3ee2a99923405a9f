// Element activation: an element comes out of its shape to the camera, shows
// its sub-picture and plays its audio; its texture quality follows on a thread.
#include "engine/api.h"
#include "player/element.h"

void TElement::SetTextureLevel(int32_t) {}
void TElement::MakeActive(const std::shared_ptr<TCamera>&, const std::shared_ptr<TElement>&, int32_t) {}
void TElement::ExposeAsChild(int32_t) {}
void TElement::MakeInactive(const std::shared_ptr<TElement>&) {}
void QualityThread(const std::shared_ptr<TElement>&) {}
float ChildScale(const TElement&, const TElement&) { return 1.0f; }
