// Loading a set: its pools built, its pictures fitted into the video-memory
// budget and parked for the fly-in; the hand-over to a follow-up set; unloading
// it; the tool set; set display files and the watch folder.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "engine/api.h"
#include "platform/core/program_error.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/core/thread_start.h"
#include "platform/desktop/file_system.h"
#include "platform/display/input.h"
#include "player/app/bounded_numbers.h"
#include "player/app/escape_key.h"
#include "player/app/frame_timer.h"
#include "player/app/list_utils.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/loading_bar.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"

std::shared_ptr<TImageSet> CurrentSet;
int64_t SetLoads = 0;
std::shared_ptr<std::thread> WatchThread;
TList<std::string> WatchedFiles;

namespace {

// 1 once the current watch-folder pass has ended.
std::atomic<int32_t> watch_pass_done{1};

bool IsExistingFile(const std::string& path) { return FileType(path) == FileKind::kFile; }

// Modification time in seconds as decimal text, or "" when there is no such file.
std::string ModificationTime(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "";
  return std::to_string(static_cast<int64_t>(info.st_mtime));
}

// A set name becomes "Sets/" + name + ".set": it must name a file right there.
bool IsSafeSetName(const std::string& name) { return IsSafePoolName(name); }

// Set display files write the list separator as ", " or ",".
std::string DisplayList(std::string line) {
  for (const std::string separator : {", ", ","}) {
    for (size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, at + 1)) {
      line.replace(at, separator.size(), std::string(1, '\0'));
    }
  }
  return line;
}

void AppendMissing(const std::shared_ptr<TList<TElement>>& source, TList<TElement>& target) {
  if (!source) return;
  // A loader may already have listed some of the pool's elements itself.
  for (const auto& element : source->ToArray()) {
    if (element && !target.Contains(element)) target.AddLast(element);
  }
}

std::shared_ptr<TList<intobject>> CopyIntList(const TList<intobject>& list) {
  auto copy = std::make_shared<TList<intobject>>();
  for (const auto& item : list) {
    if (item) copy->AddLast(intobject::NewValue(item->value));
  }
  return copy;
}

// The tool set's pools are its own: never found, shared or evicted again. A
// pool of the content file leaves an unbuilt copy in its place, so a set that
// names the same pool still finds it there (rather than looking for a folder of
// that name under "Pictures/").
void TakeToolSetPool(const std::shared_ptr<TElementPool>& pool) {
  if (!pool) return;
  const MutexLock lock(PoolListMutex);
  const auto link = PoolList.FindLink(pool);
  if (link == PoolList.end()) return;
  if (pool->retained != 0) PoolList.InsertBeforeLink(pool->UnbuiltCopy(pool->background), link);
  PoolList.RemoveLink(link);
}

// Every listed set by its name (the first of a name, as FindSet finds it):
// a show may list tens of thousands, and a tool set name every one of them.
std::unordered_map<std::string, std::shared_ptr<TImageSet>> SetsByName() {
  std::unordered_map<std::string, std::shared_ptr<TImageSet>> sets;
  sets.reserve(static_cast<size_t>(SetList.Count()));
  for (const auto& set : SetList) {
    if (set) sets.try_emplace(set->name, set);
  }
  return sets;
}

// The follow-up sets a random hand-over picks from, one per item of the list
// that names a listed set: a name that matches none is passed over (it may
// name a set that has left the list). The set on screen is left out while
// the list names another set, so "next set" never reloads what is shown (the
// loading bar and the fly-in all over again); a list that names no other set
// keeps it: reloading is then the only way on.
std::vector<std::shared_ptr<TImageSet>> FollowUpChoices(const std::vector<std::string>& items) {
  const auto sets = SetsByName();
  std::vector<std::shared_ptr<TImageSet>> named;
  std::vector<std::shared_ptr<TImageSet>> others;
  for (const auto& item : items) {
    const auto found = sets.find(item);
    if (found == sets.end()) continue;
    named.push_back(found->second);
    if (found->second != CurrentSet) others.push_back(found->second);
  }
  return others.empty() ? named : others;
}

// The picture addresses a pool has built.
std::vector<std::string> BuiltPictures(const TElementPool& pool) {
  std::vector<std::string> addresses;
  const MutexLock lock(SetPoolMutex);
  if (!pool.elements) return addresses;
  for (const auto& element : *pool.elements) {
    if (element) addresses.push_back(element->picturePath);
  }
  return addresses;
}

void ParkBackground(TElement& element) {
  const MutexLock graphics(GraphicsMutex);
  element.PositionForBG();
  if (element.sprite) EntityAlpha(element.sprite, 0.1f);
}

}  // namespace

std::vector<std::string> SplitListString(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\0', start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

int32_t TImageSet::Init(const std::string& path, int32_t isToolSet) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return 0;
  changeTime = ModificationTime(path);
  name = StripExt(StripDir(path));
  picturePath = DisplayList(stream->ReadLine());
  backgroundPath = DisplayList(stream->ReadLine());
  const std::string shapes = DisplayList(stream->ReadLine());
  const int64_t seconds = ListItemValue(stream->ReadLine());
  viewDuration = static_cast<int32_t>(std::clamp<int64_t>(seconds * 1000, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
  nextSet = DisplayList(stream->ReadLine());
  randomize = ListItemValue(stream->ReadLine());
  const std::string times = stream->Eof() ? "" : DisplayList(stream->ReadLine());
  stream->Close();

  InitShapeTable();
  shapesQue->Clear();
  for (const auto& item : SplitListString(shapes)) {
    const int32_t shape = ListItemValue(item);
    if (shape == 0) continue;
    if (viewDuration == 0 && IsBuiltInShape(shape) && ShapeIsTrack[shape] == 0) {
      Log("Warning: set \"" + name + "\" uses timed shape " + ShapeNames[shape] + " with infinite time", 1);
    }
    shapesQue->AddLast(intobject::NewValue(shape));
  }
  timesQue.reset();
  if (!times.empty()) {
    timesQue = std::make_shared<TList<intobject>>();
    for (const auto& item : SplitListString(times)) {
      const int32_t time = ListItemValue(item);
      if (time != 0) timesQue->AddLast(intobject::NewValue(time));
    }
  }
  DeactivateSet();
  if (isToolSet != 0) {
    PrepareToolSet(shared_from_this());
  } else if (!SetList.Contains(shared_from_this())) {
    SetList.AddLast(shared_from_this());
  }
  return 1;
}

void TImageSet::DeactivateSet() {
  DeactivateAllElements();
  Log("Deactivating " + name, 2);
  WaitChildThreads();
  if (WatchThread) {
    if (WatchThread->joinable()) WatchThread->join();
    WatchThread.reset();
  }
  WatchedFiles.Clear();
  if (this != ToolSet.get()) {
    SetPoolLocks(0);
    DropFades(*backgrounds);
  }
  UnloadElements();
  if (anchorPivot) {
    const MutexLock graphics(GraphicsMutex);
    FreeEntity(anchorPivot);
    anchorPivot.reset();
  }
}

void TImageSet::TrimToVram(int64_t cap) {
  int32_t count = 0;
  {
    const MutexLock lock(SetPoolMutex);
    for (const auto* list : {sprites.get(), backgrounds.get()}) {
      for (const auto& element : *list) {
        if (element) vramsize += element->vramsize;
      }
    }
    const bool tool_set = this == ToolSet.get();
    while (vramsize > cap && !(sprites->IsEmpty() && backgrounds->IsEmpty())) {
      const bool take_background = backgrounds->Count() > 2 || sprites->IsEmpty();
      TList<TElement>& list = take_background ? *backgrounds : *sprites;
      const auto element = list.Last();
      if (!element) {
        Log(take_background ? "Failed to remove a background on TrimToVram" : "Failed to remove a sprite on TrimToVram",
            4);
        break;
      }
      vramsize -= element->vramsize;
      list.RemoveLink(std::prev(list.end()));
      if (tool_set) element->Free(1);
      ++count;
    }
  }
  Log("Trimmed " + std::to_string(count) + " elements from " + name + " For vramcap " +
          std::to_string(static_cast<float>(cap) / 1024.0f / 1024.0f) + "mb",
      4);
}

void TImageSet::UnloadElements() {
  std::vector<std::shared_ptr<TElement>> unowned;
  if (this != ToolSet.get()) {
    const MutexLock lock(SetPoolMutex);
    unowned.swap(filePictures);
  }
  for (const auto& element : unowned) element->Free(1);
  const MutexLock lock(SetPoolMutex);
  if (autoActivateList) {
    autoActivateList->Clear();
    autoActivateList.reset();
  }
  sprites->Clear();
  sprites = std::make_shared<TList<TElement>>();
  backgrounds->Clear();
  imagesLoaded = 0;
  spritesCountTarget = 0;
  // The budget got the pictures' bytes back when they were freed (or keeps
  // them while their pools stay built); the set shows nothing now.
  vramsize = 0;
}

void TImageSet::Free(int32_t freeElements) {
  if (freeElements == 0) return;
  {
    const MutexLock lock(SetPoolMutex);
    for (const auto& element : sprites->ToArray()) {
      if (element) element->Free(1);
    }
  }
  for (const auto& element : backgrounds->ToArray()) {
    if (element) element->Free(1);
  }
}

int32_t TImageSet::UsingPool(const std::shared_ptr<TElementPool>& pool) const {
  if (!pool) return 0;
  return IncludesPool(pool->name, pool->background);
}

int32_t TImageSet::IncludesPool(const std::string& poolName, int32_t background) const {
  const auto items = SplitListString(background != 0 ? backgroundPath : picturePath);
  return std::find(items.begin(), items.end(), poolName) != items.end() ? 1 : 0;
}

void TImageSet::LoadPools(int32_t isToolSet) {
  const auto items = SplitListString(picturePath);
  const bool main_thread = IsMainThread();
  // A pool takes its pictures in build order while they fit the budget:
  // shuffling only what was built would show the same few of a big pool at
  // every visit.
  PictureOrder order;
  if (randomize != 0 && isToolSet == 0) {
    order = [this](const std::vector<std::string>& addresses) { return pictureRounds.Order(addresses); };
  }
  // Escape ends the items, pictures and pools alike (a list may name a hundred
  // thousand); it stays for the run loop to end the show.
  LeaveWatch leave;
  const auto stopped = [main_thread, &leave] { return main_thread && leave.Requested(); };
  int32_t p = 0;
  for (const auto& item : items) {
    ++p;
    if (item.empty() || stopped()) continue;
    if (IsExistingFile(item)) {
      DrawProgress(static_cast<float>(p) / static_cast<float>(items.size()), 1, 0, 1.0f);
      const auto pixmap = LoadElementPixmap(item, -1, 0);
      if (!pixmap) continue;
      auto element = std::make_shared<TElement>();
      if (element->init(pixmap, item, 0, 0, item) == 0) continue;
      const MutexLock lock(SetPoolMutex);
      sprites->AddLast(element);
      filePictures.push_back(element);
      continue;
    }
    std::shared_ptr<TElementPool> pool;
    // The tool set builds its pictures here: its trimming must see them all.
    if (ProcessorCount() > 1 && isToolSet == 0) {
      const MutexLock lock(SetPoolMutex);
      pool = GetPool(item, -1, 0, 1, sprites, order);
      // A set may name a pool of millions of records, and name it many times.
      if (pool && pool->retained != 0) {
        spritesCountTarget = BoundedSum(spritesCountTarget, static_cast<int64_t>(pool->files.size()));
      }
    } else {
      pool = GetPool(item, -1, 0, 1, nullptr, order);
    }
    if (!pool) continue;
    {
      const MutexLock lock(SetPoolMutex);
      AppendMissing(pool->elements, *sprites);
    }
    if (isToolSet != 0) TakeToolSetPool(pool);
  }
  for (const auto& item : SplitListString(backgroundPath)) {
    if (item.empty() || stopped()) continue;
    const auto pool = GetPool(item, 4, 1, 1, nullptr);
    if (!pool) continue;
    {
      const MutexLock lock(SetPoolMutex);
      AppendMissing(pool->elements, *backgrounds);
    }
    if (isToolSet != 0) TakeToolSetPool(pool);
  }
  imagesLoaded = 1;
}

void TImageSet::SetPoolLocks(int32_t lock) {
  for (const auto& item : SplitListString(picturePath)) {
    if (item.empty() || IsExistingFile(item)) continue;
    if (const auto pool = GetPool(item, -1, 0, 0, nullptr)) {
      if (lock == 0 && randomize != 0 && this == CurrentSet.get()) pictureRounds.Built(BuiltPictures(*pool));
      // Released unlocked: a folder pool then goes without the warning for a
      // locked one, and is made again from its folder at the next visit.
      pool->SetLock(0);
      ReleasePool(pool);
      pool->SetLock(lock);
    }
  }
  for (const auto& item : SplitListString(backgroundPath)) {
    if (item.empty() || IsExistingFile(item)) continue;
    if (const auto pool = GetPool(item, -1, 1, 0, nullptr)) pool->SetLock(lock);
  }
}

void TImageSet::PrepPictures() {
  vramsize = 0;
  SetPoolLocks(1);
  const MutexLock lock(SetPoolMutex);
  LoadPools(0);
  if (randomize != 0) {
    ShuffleList(sprites.get());
    ShuffleList(backgrounds.get());
  }
  const int64_t avail = TargetVideoMemory - UsedVideoMemory;
  const auto background_share = static_cast<double>(avail) * 0.15;
  std::vector<std::shared_ptr<TElement>> rejected;
  for (const auto& element : backgrounds->ToArray()) {
    if (!element) continue;
    if (static_cast<double>(vramsize + element->vramsize) > background_share) {
      backgrounds->Remove(element);
      rejected.push_back(element);
      continue;
    }
    vramsize += element->vramsize;
    ParkBackground(*element);
  }
  int32_t k = 0;
  for (const auto& element : sprites->ToArray()) {
    if (!element) continue;
    if (vramsize + element->vramsize > avail || element->parentElement) {
      sprites->Remove(element);
      continue;
    }
    vramsize += element->vramsize;
    ++k;
    {
      const MutexLock graphics(GraphicsMutex);
      element->PositionForVRAMQue();
    }
    element->changeTime = 250.0f * static_cast<float>(k);
  }
  lastSpriteCount = k;
  for (const auto& element : rejected) {
    if (vramsize + element->vramsize >= avail) continue;
    backgrounds->AddLast(element);
    vramsize += element->vramsize;
    ParkBackground(*element);
  }
  const MutexLock graphics(GraphicsMutex);
  // Drawing the parked pictures once makes the driver upload their textures
  // before the show starts.
  RenderWorld();
  for (const auto& element : *sprites) {
    if (!element || !element->sprite) continue;
    PositionEntity(element->sprite, 4, -2, -2);
    EntityAlpha(element->sprite, 1.0f);
  }
  for (const auto& element : *backgrounds) {
    if (element && element->sprite) EntityAlpha(element->sprite, 0.0f);
  }
  if (spritesCountTarget == 0) spritesCountTarget = sprites->Count();
}

void TImageSet::LoadSet() {
  Log("+ Loading set display for: " + name, 2);
  const auto self = shared_from_this();
  if (!changeTime.empty()) {
    const std::string file = "Sets/" + name + ".set";
    if (IsSafeSetName(name) && IsExistingFile(file)) {
      if (ModificationTime(file) != changeTime) {
        Log("Reloading " + name + " set data", 2);
        Init(file, 0);
        LoadNextSetFiles(self);
      }
    } else {
      Log("Deleting " + name + " set from list", 2);
      // Unlisted before the switch: a follow-up list that names this set (or
      // leads back to it) must not load it again, without end.
      SetList.Remove(self);
      Free(0);
      SwitchToNextSet();
      return;
    }
  }
  if (CurrentSet) CurrentSet->DeactivateSet();
  CurrentSet = self;
  ++SetLoads;
  expired = 0;
  {
    const MutexLock graphics(GraphicsMutex);
    anchorPivot = CreatePivot();
  }
  if (!shapesQue->IsEmpty()) stepShapes = CopyIntList(*shapesQue);
  if (timesQue) stepTimes = CopyIntList(*timesQue);
  {
    const MutexLock graphics(GraphicsMutex);
    if (CameraPivot) {
      PositionEntity(CameraPivot, 0, 0, -static_cast<float>(sprites->Count() + 2));
      RotateEntity(CameraPivot, 0, 0, 0);
    }
    if (MainCamera) RotateEntity(MainCamera, 0, 0, 0);
  }
  PrepPictures();
  AdvanceShape(0, 1);
  SetFadeDirection(1);
  FadeInNextBackground(*backgrounds, 0);
  if (ProgressBarVisible != 0 && this != ToolSet.get()) FadeProgress(1, 500);
  Log("- Set Load Complete", 3);
  FlushKeys();
  FlushMouse();
  // The loading time must not become one long frame step.
  UpdateFrameDelta();
  UpdateFrameDelta();
}

void TImageSet::SwitchToNextSet() {
  if (this == ToolSet.get() && toolSetPrepared == 0) PrepareToolSet(ToolSet);
  Log(name + " is switching to next set", 8);
  const auto choices = FollowUpChoices(SplitListString(nextSet));
  if (!choices.empty()) {
    choices[static_cast<size_t>(Rand(0, static_cast<int32_t>(choices.size()) - 1))]->LoadSet();
    return;
  }
  if (this == ToolSet.get()) {
    Log("Tool set has no target sets. Please give tool set a start point.", 1);
    ExitNow(0);
  }
  Log("Set " + name + " has no followup sets, using the toolset to start over", 2);
  // The tool set may switch to this very set; keep it alive meanwhile.
  const auto tool_set = ToolSet;
  tool_set->SwitchToNextSet();
}

int64_t ToolSetVideoMemoryCap(const TImageSet& set) {
  // On a small budget a quarter of it less what the display and the fixed
  // textures take leaves nothing, never less: the tool set still keeps its
  // first background for between sets.
  int64_t cap = std::max<int64_t>(TargetVideoMemory / 4 - UsedVideoMemory, 0);
  if (const auto first = set.backgrounds->First()) cap = std::max<int64_t>(cap, first->vramsize);
  return cap;
}

void PrepareToolSet(const std::shared_ptr<TImageSet>& set) {
  if (!set) return;
  ToolSet = set;
  set->toolSetPrepared = 1;
  set->LoadPools(1);
  if (set->randomize != 0) {
    {
      const MutexLock lock(SetPoolMutex);
      ShuffleList(set->sprites.get());
    }
    ShuffleList(set->backgrounds.get());
  }
  for (const auto& element : set->backgrounds->ToArray()) {
    if (!element) continue;
    const MutexLock graphics(GraphicsMutex);
    element->PositionForBG();
  }
  set->TrimToVram(ToolSetVideoMemoryCap(*set));
  // Its textures are counted in the budget already; from here they are part of
  // what the sets' pictures do not have.
  UsedVideoMemory += set->vramsize;
}

int32_t AddSetFromFile(const std::string& setName) {
  if (!IsSafeSetName(setName)) return 0;
  const std::string file = "Sets/" + setName + ".set";
  if (!IsExistingFile(file)) return 0;
  if (FindSet(setName)) return 2;
  auto set = std::make_shared<TImageSet>();
  set->Init(file, 0);
  Log("Added Set: " + set->name, 3);
  LoadNextSetFiles(set);
  return 1;
}

void LoadNextSetFiles(const std::shared_ptr<TImageSet>& set) {
  if (!set) return;
  for (const auto& item : SplitListString(set->nextSet)) {
    if (!item.empty()) AddSetFromFile(item);
  }
}

void WatchFolderThread(const std::string& folder) {
  ++ChildThreadCount;
  for (const auto& entry : ReadDirectory(folder)) {
    const bool known = std::any_of(WatchedFiles.begin(), WatchedFiles.end(),
                                   [&entry](const std::shared_ptr<std::string>& seen) { return seen && *seen == entry; });
    if (known) continue;
    WatchedFiles.AddLast(std::make_shared<std::string>(entry));
    const std::string address = folder + "/" + entry;
    const auto pixmap = LoadElementPixmap(address, -1, 0);
    if (!pixmap) continue;
    auto element = std::make_shared<TElement>();
    if (element->init(pixmap, address, 0, 0, address) == 0) continue;
    {
      const MutexLock graphics(GraphicsMutex);
      element->PositionForFlyIn();
    }
    element->changeTime = 1.0f;
    const MutexLock lock(SetPoolMutex);
    if (CurrentSet) CurrentSet->sprites->AddLast(element);
  }
  --ChildThreadCount;
  watch_pass_done = 1;
}

void StartWatchPass(const std::string& folder) {
  watch_pass_done = 0;
  auto thread = TryStartThread([folder] { WatchFolderThread(folder); });
  if (!thread) {
    // The folder is looked at again when the next pass is due.
    Log("The watch-folder pass could not start a thread", 1);
    watch_pass_done = 1;
    return;
  }
  WatchThread = std::make_shared<std::thread>(std::move(*thread));
}

bool WatchPassEnded() { return watch_pass_done != 0; }

void DropUnknownFollowUps() {
  const auto sets = SetsByName();
  std::vector<std::shared_ptr<TImageSet>> all = SetList.ToArray();
  all.push_back(ToolSet);
  for (const auto& set : all) {
    if (!set || set->nextSet.empty()) continue;
    std::string kept;
    int32_t kept_count = 0;
    int32_t dropped = 0;
    std::string first_dropped;
    for (const auto& item : SplitListString(set->nextSet)) {
      if (!sets.contains(item)) {
        if (dropped++ == 0) first_dropped = item;
        continue;
      }
      if (kept_count++ > 0) kept.push_back('\0');
      kept += item;
    }
    if (dropped == 0) continue;
    Log("Set \"" + set->name + "\" names " + std::to_string(dropped) +
            " follow-up set(s) the show does not have, left out (the first: \"" + first_dropped + "\")",
        1);
    set->nextSet = kept;
  }
}

std::shared_ptr<TImageSet> FindSet(const std::string& setName) {
  for (const auto& set : SetList) {
    if (set && set->name == setName) return set;
  }
  return nullptr;
}

void FreeAllSets() {
  CurrentSet.reset();
  for (const auto& set : SetList.ToArray()) {
    if (set) set->Free(1);
  }
  SetList.Clear();
  if (ToolSet) ToolSet->Free(1);
  ToolSet = std::make_shared<TImageSet>();
}
