// Elements: construction from a picture, parking places, per-frame motion and
// release through the main thread.
#include "engine/api.h"
#include "player/element.h"

TMutex ElementQueueMutex;
TList<TElement> ElementFreeQueue;
// Both are atomics, so they can be read and changed from several threads without taking
// ElementQueueMutex.
std::atomic<int32_t> ElementCount{0};
std::atomic<double> ElementBytes{0.0};

int32_t TElement::init(const std::shared_ptr<TPixmap>&, const std::string&, int32_t, int32_t, const std::string&) {
  return 0;
}
void TElement::InitChild() {}
int32_t TElement::CopyDataFromPosition(int32_t) { return 0; }
void TElement::PositionForBG() {}
void TElement::PositionForVRAMQue() {}
void TElement::PositionForFlyIn() {}
int32_t TElement::AtDestination() { return 0; }
int32_t TElement::Update(float, int32_t) { return 0; }
void TElement::ClearParents() {}
void TElement::UpdateStepValues(int32_t) {}
int32_t TElement::ChildCount() const { return 0; }
int32_t TElement::ParentCount() const { return 0; }
// shared_from_this needs this element to be owned by a std::shared_ptr already. Otherwise it
// throws std::bad_weak_ptr.
std::shared_ptr<TElement> TElement::TopParentElement() { return shared_from_this(); }
std::shared_ptr<TElement> TElement::StackContainsObject(const std::shared_ptr<TEntity>&) { return nullptr; }
void TElement::Free(int32_t) {}
void FreeQueuedElements() {}
void DrainElementFreeQueue() {}
