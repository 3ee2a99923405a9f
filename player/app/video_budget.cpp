// The budget's counts: one atomic step per reservation, so two loaders can
// never both take the last free bytes.
#include "player/app/video_budget.h"

#include "player/app/shared_state.h"

void ChargeFixedTexture(int64_t bytes) {
  UsedVideoMemory += bytes;
  FreeVideoMemory -= bytes;
}

void ReleaseFixedTexture(int64_t bytes) {
  UsedVideoMemory -= bytes;
  FreeVideoMemory += bytes;
}

bool ReserveVideoMemory(int64_t bytes) {
  int64_t free = FreeVideoMemory.load();
  do {
    if (free < bytes) return false;
  } while (!FreeVideoMemory.compare_exchange_weak(free, free - bytes));
  return true;
}

void ReleaseVideoMemory(int64_t bytes) {
  FreeVideoMemory += bytes;
}
