// Building, sharing, evicting and freeing pools, and the loader threads that
// build them off the main thread.
#include <malloc.h>
#include <unistd.h>

#include "player/element_pool.h"

namespace {
// A positive value replaces the count that ProcessorCount reports. 0, the start value, or any
// negative value leaves the system count in force.
int32_t processor_count_override = 0;
}

void TElementPool::init(const std::string&, const std::vector<std::string>&, int32_t, int32_t,
                        const std::shared_ptr<TList<TElement>>&) {}
void TElementPool::PrepareElements(const std::shared_ptr<TList<TElement>>&) {}
void TElementPool::ClearElements() {}
void TElementPool::SetLock(int32_t lock) { locked = lock; }
void TElementPool::Free() {}

// Accepts a name only when it can stand as one path component: not empty, not "." or "..", and
// free of '/' and '\'. "sky" passes, while "a/b" and ".." fail.
bool IsSafePoolName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::shared_ptr<TElementPool> GetPool(const std::string&, int32_t, int32_t, int32_t,
                                      const std::shared_ptr<TList<TElement>>&) {
  return nullptr;
}
void EvictPools(int32_t, int64_t) {}
void FreeAllPools() {}
void PoolLoaderThread(const std::shared_ptr<TElementPool>&) {}
int32_t CreateElementsFromFiles(const std::vector<std::string>&, int32_t, std::shared_ptr<TList<TElement>>&, int32_t,
                                const std::shared_ptr<TList<TElement>>&) {
  return 1;
}
std::shared_ptr<TList<TElement>> CreateElementsFromFolder(const std::string&, int32_t,
                                                          std::shared_ptr<TList<TElement>> list, int32_t) {
  return list;
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (info == nullptr) return;
  *info = SYSTEM_INFO{};
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 when it cannot tell. A count or page size of 0 or less falls back to 1
  // processor and 4096 bytes.
  info->dwNumberOfProcessors = count > 0 ? static_cast<uint32_t>(count) : 1;
  const long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<uint32_t>(page) : 4096;
}

int32_t ProcessorCount() {
  if (processor_count_override > 0) return processor_count_override;
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<int32_t>(info.dwNumberOfProcessors);
}

// Set 0 to go back to the system count.
void SetProcessorCountOverride(int32_t count) { processor_count_override = count; }

// uordblks is the number of bytes the malloc heap has handed out and not yet freed. It is held as
// a size_t, so it does not wrap at large sizes.
int64_t ObjectHeapBytes() { return static_cast<int64_t>(mallinfo2().uordblks); }
