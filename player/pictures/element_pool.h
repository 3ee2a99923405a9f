// A named group of pictures (the picture records of one pool in the content
// file, or the picture files of one folder) and the elements built from them.
// Pools build their elements once (on a loader thread where the machine has
// more than one processor) and share them with every set that names them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/mutex.h"
#include "platform/core/object_list.h"

class TElement;
class TStream;

// Gives the order in which a build takes a pool's picture addresses (its
// folders walked); Null keeps the pool's own order.
using PictureOrder = std::function<std::vector<std::string>(const std::vector<std::string>& addresses)>;

class TElementPool : public std::enable_shared_from_this<TElementPool> {
 public:
  static constexpr int32_t POOL_VERSION = 1;

  std::string name;
  int32_t retained = 0;  // 1: its pictures live in the content file
  std::vector<std::string> files;
  int32_t quality = -1;
  std::shared_ptr<TList<TElement>> elements;
  int32_t background = 0;
  int32_t inSets = 0;
  int32_t locked = 0;
  int32_t loadTime = 0;
  std::shared_ptr<TList<TElement>> threadPool;
  std::shared_ptr<TStream> sourceStream;
  // The addresses the next build takes, in its order; none: the files in order.
  std::optional<std::vector<std::string>> buildOrder;

  // Writes the pool record; the offsets of the image records written, or an
  // empty array on failure or for a pool that is not retained. A picture the
  // write observer has left out keeps its place in the array as 0.
  std::vector<int32_t> WriteToStream(TStream& stream, int32_t level, int32_t limit, int32_t format,
                                     int32_t flags) const;
  // Reads a pool record, skipping its pictures: 1, or 0 when damaged.
  int32_t ReadFromStream(const std::shared_ptr<TStream>& stream);

  // Fills in a folder pool and builds it.
  void init(const std::string& name, const std::vector<std::string>& files, int32_t quality, int32_t background,
            const std::shared_ptr<TList<TElement>>& targetList, const PictureOrder& order = nullptr);
  // Builds the elements: on a loader thread when asked on the main thread with
  // a target list (the loader also appends to that list), else right here. An
  // order is asked for at once, on the calling thread.
  void PrepareElements(const std::shared_ptr<TList<TElement>>& targetList, const PictureOrder& order = nullptr);
  // Frees every element and leaves the pool unbuilt.
  void ClearElements();
  // 1 keeps the pool from eviction; 0 releases it and hides its sprites.
  void SetLock(int32_t lock);
  void Free();
  // A pool of the same pictures of the given kind, unbuilt and not listed.
  std::shared_ptr<TElementPool> UnbuiltCopy(int32_t asBackground) const;
};

// Reads a pool record and lists the pool first in PoolList: 1, or 0 at the end
// of the stream or for a damaged record.
int32_t ReadPoolRecord(const std::shared_ptr<TStream>& stream);

// Told of every picture a pool record takes in as it is written: its file, and
// whether it could be written. The writer runs for a long time on a big show;
// a program around it shows its progress and names a picture that fails. A
// picture that could not be written ends the record, unless the observer
// answers true: the record then goes on without it.
enum class PictureWrite {
  kWritten,
  kUnreadable,  // the picture could not be decoded: nothing was written
  kNotWritten,  // no room left in the content file, or the stream refused it
};
using PoolWriteObserver = std::function<bool(const std::string& file, PictureWrite outcome)>;
void SetPoolWriteObserver(PoolWriteObserver observer);  // nullptr: nobody is told

// A pool name becomes a folder under "Pictures/": true when it names exactly
// one folder there (not empty, no separators, not "." or "..").
bool IsSafePoolName(const std::string& name);

// The first pool of this name and kind; a cleared content pool is rebuilt when
// create is set. When create is set, a name that only a content pool of the
// other kind has gets a copy of that pool of this kind, and an unknown name a
// folder pool from "Pictures/" + name; else Null. A build it starts takes the
// pictures in the given order.
std::shared_ptr<TElementPool> GetPool(const std::string& name, int32_t quality, int32_t background, int32_t create,
                                      const std::shared_ptr<TList<TElement>>& targetList,
                                      const PictureOrder& order = nullptr);
// Gives a pool's elements up: a content pool stays listed, unbuilt, and is
// built again when next asked for; a folder pool is freed and unlisted, and
// made again from its folder when next asked for.
void ReleasePool(const std::shared_ptr<TElementPool>& pool);
// Makes room in the video-memory budget for a texture of addBytes by clearing
// or freeing unlocked pools, quickest to rebuild first, while it does not fit
// what is free; with ElementCap 0 nothing is evicted.
void EvictPools(int64_t addBytes);
void FreeAllPools();
void PoolLoaderThread(const std::shared_ptr<TElementPool>& pool);

// A loader thread rests this long after each picture it builds, leaving the
// main thread its frames.
constexpr int32_t kLoaderPauseMs = 33;

// Builds an element per usable picture address (folders are walked) whose
// texture fits the video-memory budget and appends it to list (made when
// Null); when targetList is set, each is parked for the fly-in and appended
// there too.
// 1 when the list was worked through (or the viewer stopped it), 0 when aborted.
int32_t CreateElementsFromFiles(const std::vector<std::string>& files, int32_t background,
                                std::shared_ptr<TList<TElement>>& list, int32_t level,
                                const std::shared_ptr<TList<TElement>>& targetList);
std::shared_ptr<TList<TElement>> CreateElementsFromFolder(const std::string& folder, int32_t background,
                                                          std::shared_ptr<TList<TElement>> list, int32_t level);

// The processor record of the system query (field names as the system gives them).
struct SYSTEM_INFO {
  uint16_t wProcessorArchitecture = 0;
  uint16_t wReserved = 0;
  uint32_t dwPageSize = 0;
  void* lpMinimumApplicationAddress = nullptr;
  void* lpMaximumApplicationAddress = nullptr;
  uintptr_t dwActiveProcessorMask = 0;
  uint32_t dwNumberOfProcessors = 0;
  uint32_t dwProcessorType = 0;
  uint32_t dwAllocationGranularity = 0;
  uint16_t wProcessorLevel = 0;
  uint16_t wProcessorRevision = 0;
};
void GetSystemInfo(SYSTEM_INFO* info);
int32_t ProcessorCount();
// Tests pin the processor count; 0 asks the system again.
void SetProcessorCountOverride(int32_t count);

extern TList<TElementPool> PoolList;
extern TMutex PoolListMutex;  // every walk and change of PoolList
