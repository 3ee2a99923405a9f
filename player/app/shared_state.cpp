// Definitions of the shared state.
#include "player/app/shared_state.h"

#include "platform/core/stream.h"

TMutex GraphicsMutex;
TMutex SetPoolMutex;
TMutex ImageMutex;

std::atomic<int32_t> AbortLoading{0};
std::atomic<int32_t> ChildThreadCount{0};
std::atomic<int32_t> PoolThreadCount{0};

std::shared_ptr<TStream> ContentStream;

// ResetSharedState repeats these start values; change both together.
int64_t TargetVideoMemory = 134217728;
int64_t UsedVideoMemory = 0;
std::atomic<int64_t> FreeVideoMemory{0};
int32_t TextureLevel = 2;
int32_t ElementCap = 1000;
int32_t activeTimeout = 120000;
int32_t autoSpriteTime = 10000;
int32_t MemorySlack = 2097152;

// ResetSharedState leaves these two switches unchanged.
int32_t SparksEnabled = 0;
int32_t LoaderTextEnabled = 0;

// Takes no lock while writing these values.
void ResetSharedState() {
  AbortLoading = 0;
  ChildThreadCount = 0;
  PoolThreadCount = 0;
  // Drops only this reference; other holders keep the stream alive.
  ContentStream.reset();
  TargetVideoMemory = 134217728;
  UsedVideoMemory = 0;
  // Follows the target's reset, so the whole budget reads free: 134217728 with nothing used.
  FreeVideoMemory = TargetVideoMemory;
  TextureLevel = 2;
  ElementCap = 1000;
  activeTimeout = 120000;
  autoSpriteTime = 10000;
  MemorySlack = 2097152;
}
