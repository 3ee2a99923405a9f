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

#include "platform/core/mutex.h"

class TStream;

extern TMutex GraphicsMutex;  // every call into the engine and the 2D layer
extern TMutex SetPoolMutex;   // a set's picture and background lists, a pool's elements
extern TMutex ImageMutex;     // picture decoding and every read of ContentStream

extern std::atomic<int32_t> AbortLoading;
extern std::atomic<int32_t> ChildThreadCount;
extern std::atomic<int32_t> PoolThreadCount;

extern std::shared_ptr<TStream> ContentStream;

// The video-memory budget (video_budget.h keeps its counts): the target, what
// the display and the fixed textures take (main thread), and what is left
// beside every picture texture made (loaders take from it as they build).
extern int64_t TargetVideoMemory;
extern int64_t UsedVideoMemory;
extern std::atomic<int64_t> FreeVideoMemory;
extern int32_t TextureLevel;
extern int32_t ElementCap;
extern int32_t activeTimeout;
extern int32_t autoSpriteTime;
extern int32_t MemorySlack;

extern int32_t SparksEnabled;
extern int32_t LoaderTextEnabled;
constexpr bool KIOSK_BUILD = false;

// Puts every value above back to its start value (for tests and a clean start);
// the whole budget is free, as a 3D start leaves it on a display that takes nothing.
void ResetSharedState();
