// Building, sharing, evicting and freeing pools, and the loader threads that
// build them off the main thread (a few, taking the pools in turn). SetPoolMutex
// guards a pool's element list and build state; PoolListMutex guards PoolList
// and is never held while a pool builds, so the set/pool lock can always be
// taken before it.
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/desktop/file_system.h"
#include "platform/display/input.h"
#include "player/app/escape_key.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/app/text_utils.h"
#include "player/content/element_links.h"
#include "player/content/file_checks.h"
#include "player/content/stream_address.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/loading_bar.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"

namespace {

int32_t processor_count_override = 0;

std::string BackgroundText(int32_t background) { return std::to_string(background); }

// A file's size, -1 for anything else; a record is no file, so a content
// pool's progress counts its pictures.
int64_t AddressSize(const std::string& address) {
  return IsStreamAddress(address) ? -1 : FileSize(address);
}

// Links files pair a parent picture with its sub-picture by picture address.
void ApplyLinks(const std::string& name, TList<TElement>& elements) {
  TElementLinkList links;
  links.LoadLinksFile("Pictures/" + name + "/links.pbl");
  const auto all = elements.ToArray();
  const auto named = [&all](const std::string& wanted) -> std::shared_ptr<TElement> {
    for (const auto& element : all) {
      if (element && element->name == wanted) return element;
    }
    return nullptr;
  };
  for (const auto& link : links) {
    if (!link || link->parent.empty() || link->child.empty() || link->parent == link->child) continue;
    const auto parent = named(link->parent);
    if (!parent) continue;
    const auto child = named(link->child);
    if (!child) continue;
    parent->childElement = child;
    child->parentElement = parent;
  }
}

// A new element for a decoded picture; it takes its texture's bytes from the
// budget itself (or is not made).
std::shared_ptr<TElement> BuildElement(const std::string& address, const std::string& name, int32_t background,
                                       int32_t flags, int32_t level, const std::string& picturePath) {
  const auto pixmap = LoadElementPixmap(address, level, 0);
  if (!pixmap) return nullptr;
  auto element = std::make_shared<TElement>();
  if (element->init(pixmap, name, background, flags, picturePath) == 0) return nullptr;
  return element;
}

// Parks an element for the fly-in and lists it in the shown set: its texture
// is already counted in the budget.
void OfferToTarget(const std::shared_ptr<TElement>& element, int32_t background,
                   const std::shared_ptr<TList<TElement>>& targetList) {
  if (!targetList) return;
  {
    const MutexLock graphics(GraphicsMutex);
    if (background != 0) {
      element->PositionForBG();
    } else {
      element->PositionForFlyIn();
      element->changeTime = 1.0f;
    }
  }
  const MutexLock lock(SetPoolMutex);
  targetList->AddLast(element);
}

// Every entry of a folder as folder + "/" + entry (ReadDirectory skips "." and "..").
std::vector<std::string> FolderAddresses(const std::string& folder) {
  std::vector<std::string> addresses;
  for (const auto& entry : ReadDirectory(folder)) addresses.push_back(folder + "/" + entry);
  return addresses;
}

// The picture addresses among addresses, each folder replaced by what it holds.
std::vector<std::string> PictureAddresses(const std::vector<std::string>& addresses) {
  std::vector<std::string> pictures;
  for (const auto& address : addresses) {
    if (IsStreamAddress(address) || FileType(address) != FileKind::kFolder) {
      pictures.push_back(address);
      continue;
    }
    for (auto& inner : PictureAddresses(FolderAddresses(address))) pictures.push_back(std::move(inner));
  }
  return pictures;
}

// How far a build has come, in the bytes of its files (or the count of its
// records). A build on the main thread looks up from its work now and then, to
// see whether the viewer stops it and to draw the loading bar, with a few
// frames' time of work between two looks: a pool of thousands of records that
// hold no picture passes many in a frame, every look polls the display and a
// drawing of the bar takes about a frame itself.
class BuildProgress {
 public:
  explicit BuildProgress(int64_t total) : total_(total) {}

  void Passed(const std::string& address) { done_ += AddressSize(address); }
  float Share() const { return total_ != 0 ? static_cast<float>(done_) / static_cast<float>(total_) : 0.0f; }
  // Records that hold no picture are passed over, and told in one line.
  void NoPicture() { ++no_pictures_; }
  int64_t NoPictures() const { return no_pictures_; }

  // True at the first address, then once the work since the last look has
  // taken kWorkBetweenLooksMs, or (should the clock stand still) once enough
  // addresses have passed.
  bool LookUpDue() {
    if (looked_ && ++unseen_ < kMostAddressesUnseen && MilliSecs() - last_look_ < kWorkBetweenLooksMs) return false;
    LookedUp();
    return true;
  }
  // The work till the next look is counted from here (after a drawing).
  void LookedUp() {
    looked_ = true;
    unseen_ = 0;
    last_look_ = MilliSecs();
  }

 private:
  static constexpr int64_t kWorkBetweenLooksMs = 50;
  static constexpr int kMostAddressesUnseen = 64;

  int64_t total_;
  int64_t done_ = 0;
  int64_t no_pictures_ = 0;
  bool looked_ = false;
  int unseen_ = 0;
  int64_t last_look_ = 0;
};

int32_t CreateFromList(const std::vector<std::string>& files, int32_t background,
                       const std::shared_ptr<TList<TElement>>& list, int32_t level,
                       const std::shared_ptr<TList<TElement>>& targetList, BuildProgress& progress) {
  const bool main_thread = IsMainThread();
  for (const auto& address : files) {
    const bool look_up = main_thread && progress.LookUpDue();
    // The viewer stops a build on the main thread with Escape or by closing;
    // the Escape stays for the run loop, which then ends the show.
    if (look_up && LeaveRequested()) return 2;
    if (!main_thread && AbortLoading != 0) {
      Log("Load elements file list exited early", 8);
      return 0;
    }
    const bool usable = IsUsableImageFile(address) != 0;
    if (usable && !MayHoldPicture(address)) {
      progress.NoPicture();
    } else if (usable) {
      if (look_up) {
        DrawProgress(progress.Share(), 1, 1, 1.0f);
        progress.LookedUp();
      }
      const int32_t flags = Lower(StripDir(address)).find("masked") != std::string::npos ? 5 : 0;
      if (const auto element = BuildElement(address, address, background, flags, level, address)) {
        if (IsStreamAddress(address)) {
          element->CopyDataFromPosition(static_cast<int32_t>(StreamAddressOffset(address)));
        }
        {
          const MutexLock lock(SetPoolMutex);
          list->AddLast(element);
        }
        OfferToTarget(element, background, targetList);
        // A loader paces itself by the pictures it builds; an address that
        // gave no picture costs no pause.
        if (!main_thread) Delay(kLoaderPauseMs);
      }
    } else if (FileType(address) == FileKind::kFolder) {
      const int32_t result = CreateFromList(FolderAddresses(address), background, list, level, targetList, progress);
      if (result != 1) return result;
    }
    progress.Passed(address);
  }
  return 1;
}

}  // namespace

void TElementPool::init(const std::string& poolName, const std::vector<std::string>& poolFiles, int32_t poolQuality,
                        int32_t isBackground, const std::shared_ptr<TList<TElement>>& targetList,
                        const PictureOrder& order) {
  Log("Loading pool: " + poolName + "     bg: " + BackgroundText(isBackground), 3);
  name = poolName;
  files = poolFiles;
  quality = poolQuality;
  background = isBackground;
  inSets = 0;
  PrepareElements(targetList, order);
}

void TElementPool::PrepareElements(const std::shared_ptr<TList<TElement>>& targetList, const PictureOrder& order) {
  if (targetList) threadPool = targetList;
  if (order) {
    // Drawn here, before a loader starts: a run of one seed then draws the
    // program's random numbers in the same sequence.
    auto addresses = order(PictureAddresses(files));
    const MutexLock lock(SetPoolMutex);
    buildOrder = std::move(addresses);
  }
  if (threadPool && IsMainThread()) {
    {
      // Locked and listed as building before the loader starts, so neither an
      // eviction nor a second GetPool can take or start it meanwhile.
      const MutexLock lock(SetPoolMutex);
      locked = 1;
      if (!elements) elements = std::make_shared<TList<TElement>>();
    }
    const auto self = shared_from_this();
    if (QueuePoolBuild([self] { PoolLoaderThread(self); })) return;
    // No thread to build it on: it is built here, as on a machine of one
    // processor, and its set takes its elements once it is built.
    Log("Pool " + name + " is built on the main thread", 1);
    threadPool.reset();
  }
  std::shared_ptr<TList<TElement>> built;
  std::vector<std::string> addresses;
  {
    const MutexLock lock(SetPoolMutex);
    locked = 1;
    if (!elements) elements = std::make_shared<TList<TElement>>();
    built = elements;
    addresses = buildOrder ? std::move(*buildOrder) : files;
    buildOrder.reset();
  }
  // Pools no shown set uses are evicted picture by picture, when the budget has
  // no room left for the next one (TElement::init).
  const int64_t started = MilliSecs();
  const auto target = threadPool;
  const int32_t ok = CreateElementsFromFiles(addresses, background, built, quality, target);
  threadPool.reset();
  if (ok == 0) {
    ClearElements();
    const MutexLock lock(SetPoolMutex);
    if (elements == built) elements.reset();
    return;
  }
  {
    const MutexLock lock(SetPoolMutex);
    if (elements != built) {
      // Cleared by another thread meanwhile: the pool's list was taken away.
      Log("PICTURES FAILED TO BE CREATED!", 1);
      elements = std::make_shared<TList<TElement>>();
    }
  }
  if (background == 0 && IsSafePoolName(name)) ApplyLinks(name, *built);
  {
    const MutexLock lock(SetPoolMutex);
    loadTime = static_cast<int32_t>(MilliSecs() - started);
  }
  const MutexLock lock(SetPoolMutex);
  if (elements && elements->IsEmpty()) {
    elements.reset();
    Log("Pool " + name + " is empty", 1);
  } else {
    Log("Pool " + name + " prepared", 1);
  }
}

void TElementPool::ClearElements() {
  std::shared_ptr<TList<TElement>> old;
  {
    const MutexLock lock(SetPoolMutex);
    old.swap(elements);
  }
  if (!old) return;
  for (const auto& element : old->ToArray()) {
    if (element) element->Free(1);
  }
  old->Clear();
}

void TElementPool::SetLock(int32_t lock) {
  std::shared_ptr<TList<TElement>> shown;
  {
    const MutexLock guard(SetPoolMutex);
    locked = lock;
    if (lock == 0) shown = elements;
  }
  if (!shown) return;
  const MutexLock graphics(GraphicsMutex);
  for (const auto& element : shown->ToArray()) {
    if (element && element->sprite) HideEntity(element->sprite);
  }
}

void TElementPool::Free() {
  Log("Freeing pool: " + name + "     bg: " + BackgroundText(background), 1);
  {
    const MutexLock lock(SetPoolMutex);
    if (locked != 0) Log(" - Freeing LOCKED POOL!", 1);
    locked = 0;
  }
  ClearElements();
}

bool IsSafePoolName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::shared_ptr<TElementPool> TElementPool::UnbuiltCopy(int32_t asBackground) const {
  auto copy = std::make_shared<TElementPool>();
  copy->name = name;
  copy->retained = retained;
  copy->files = files;
  copy->quality = quality;
  copy->background = asBackground;
  copy->sourceStream = sourceStream;
  return copy;
}

namespace {

// The first listed pool with the name and kind; with any kind, the first
// content pool of the name.
std::shared_ptr<TElementPool> ListedPool(const std::string& name, std::optional<int32_t> background) {
  const MutexLock lock(PoolListMutex);
  for (const auto& pool : PoolList) {
    if (!pool || pool->name != name) continue;
    if (background ? pool->background == *background : pool->retained != 0) return pool;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<TElementPool> GetPool(const std::string& name, int32_t quality, int32_t background, int32_t create,
                                      const std::shared_ptr<TList<TElement>>& targetList, const PictureOrder& order) {
  if (const auto found = ListedPool(name, background)) {
    bool rebuild = false;
    {
      const MutexLock lock(SetPoolMutex);
      rebuild = found->retained != 0 && !found->elements && create != 0;
    }
    if (rebuild) found->PrepareElements(targetList, order);
    return found;
  }
  if (create == 0) return nullptr;
  // A show may name one pool both as a set's pictures and as a background, and
  // its content file then holds the pool once, as either kind: the pool of the
  // other kind lends its pictures to one of this kind.
  if (const auto other = ListedPool(name, std::nullopt)) {
    const auto pool = other->UnbuiltCopy(background);
    {
      const MutexLock lock(PoolListMutex);
      PoolList.AddFirst(pool);
    }
    pool->PrepareElements(targetList, order);
    return pool;
  }
  // The name becomes a folder under "Pictures/": it must stay inside it.
  if (!IsSafePoolName(name)) {
    Log("Pool name refused: " + name, 1);
    return nullptr;
  }
  const std::string folder = "Pictures/" + name;
  auto pool = std::make_shared<TElementPool>();
  {
    const MutexLock lock(PoolListMutex);
    PoolList.AddFirst(pool);
  }
  pool->init(name, FolderAddresses(folder), quality, background, targetList, order);
  return pool;
}

void ReleasePool(const std::shared_ptr<TElementPool>& pool) {
  if (!pool) return;
  if (pool->retained != 0) {
    pool->ClearElements();
    return;
  }
  pool->Free();
  const MutexLock lock(PoolListMutex);
  PoolList.Remove(pool);
}

void EvictPools(int64_t addBytes) {
  // The budget counts every texture made, these pools' too: a pool goes only
  // when the bytes asked for do not fit beside them.
  while (ElementCap != 0 && FreeVideoMemory < addBytes) {
    std::vector<std::shared_ptr<TElementPool>> pools;
    {
      const MutexLock lock(PoolListMutex);
      pools = PoolList.ToArray();
    }
    std::shared_ptr<TElementPool> chosen;
    {
      const MutexLock lock(SetPoolMutex);
      for (const auto& pool : pools) {
        if (!pool || pool->locked != 0 || !pool->elements) continue;
        if (!chosen || pool->inSets < chosen->inSets ||
            (pool->inSets == chosen->inSets && pool->loadTime < chosen->loadTime)) {
          chosen = pool;
        }
      }
    }
    if (!chosen) return;
    ReleasePool(chosen);
  }
}

void FreeAllPools() {
  std::vector<std::shared_ptr<TElementPool>> pools;
  {
    const MutexLock lock(PoolListMutex);
    pools = PoolList.ToArray();
    PoolList.Clear();
  }
  for (const auto& pool : pools) {
    if (pool) pool->Free();
  }
}

// The counters go up when the thread is started (StartCountedThread), so a
// wait begun right after the start cannot miss the loader.
void PoolLoaderThread(const std::shared_ptr<TElementPool>& pool) {
  if (pool) pool->PrepareElements(nullptr);
}

int32_t CreateElementsFromFiles(const std::vector<std::string>& files, int32_t background,
                                std::shared_ptr<TList<TElement>>& list, int32_t level,
                                const std::shared_ptr<TList<TElement>>& targetList) {
  Log("Element load of " + std::to_string(files.size()) + " pics", 8);
  if (!list) list = std::make_shared<TList<TElement>>();
  int64_t total = 0;
  for (const auto& address : files) total += AddressSize(address);
  if (IsMainThread()) FlushKeys();
  BuildProgress progress(total);
  const int32_t result = CreateFromList(files, background, list, level, targetList, progress);
  if (progress.NoPictures() > 0) Log(std::to_string(progress.NoPictures()) + " records passed over: no picture", 1);
  if (result == 0) return 0;
  Log("Load elements file list done", 8);
  return 1;
}

std::shared_ptr<TList<TElement>> CreateElementsFromFolder(const std::string& folder, int32_t background,
                                                          std::shared_ptr<TList<TElement>> list, int32_t level) {
  if (!list) list = std::make_shared<TList<TElement>>();
  const bool main_thread = IsMainThread();
  const int32_t flags = Lower(StripDir(folder)).find("masked") != std::string::npos ? 5 : 0;
  for (const auto& entry : ReadDirectory(folder)) {
    if (main_thread ? LeaveRequested() : AbortLoading != 0) break;
    const std::string address = folder + "/" + entry;
    if (IsUsableImageFile(address) != 0) {
      if (const auto element = BuildElement(address, entry, background, flags, level, "")) {
        const MutexLock lock(SetPoolMutex);
        list->AddLast(element);
      }
    } else if (FileType(address) == FileKind::kFolder) {
      CreateElementsFromFolder(address, background, list, level);
    }
  }
  return list;
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (info == nullptr) return;
  *info = SYSTEM_INFO{};
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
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

void SetProcessorCountOverride(int32_t count) { processor_count_override = count; }
