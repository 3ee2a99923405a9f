// State the loader threads and the main thread share: the global locks, the
// abort flag and thread counters, the open content file, the video-memory and
// texture budget, and the build switches.
//
// Lock order: an element's texture-level lock, SpriteBuildMutex, ImageMutex,
// GraphicsMutex; SetPoolMutex before PoolListMutex. A worker never holds
// SetPoolMutex together with another lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/mutex.h"

class TStream;

extern TMutex GraphicsMutex;  // every call into the engine and the 2D layer
extern TMutex SetPoolMutex;   // a set's picture and background lists, a pool's elements
extern TMutex ImageMutex;     // picture decoding and every read of ContentStream

extern std::atomic<int32_t> AbortLoading;
extern std::atomic<int32_t> ChildThreadCount;
extern std::atomic<int32_t> PoolThreadCount;

extern std::shared_ptr<TStream> ContentStream;

extern int64_t TargetVideoMemory;
extern int64_t UsedVideoMemory;
extern int64_t FreeVideoMemory;
// Texture bytes loader threads have listed in the shown set that its update has
// not yet taken from FreeVideoMemory; a loader's budget check counts them too,
// or every loader between two frames would fit the same free bytes. Guarded by
// SetPoolMutex, like FreeVideoMemory.
extern int64_t OfferedVideoMemory;
extern int32_t TextureLevel;
extern int32_t ElementCap;
extern int32_t activeTimeout;
extern int32_t autoSpriteTime;
extern int32_t MemorySlack;

extern int32_t SparksEnabled;
extern int32_t LoaderTextEnabled;
constexpr bool KIOSK_BUILD = false;

// Puts every value above back to its start value (for tests and a clean start).
void ResetSharedState();
