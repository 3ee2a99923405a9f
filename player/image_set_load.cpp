// Loading a set: its pools built, its pictures fitted into the video-memory
// budget and parked for the fly-in; unloading it; the tool set; set display
// files and the watch folder.
#include "player/image_set.h"

std::shared_ptr<TImageSet> CurrentSet;
std::shared_ptr<std::thread> WatchThread;
TList<std::string> WatchedFiles;

int32_t TImageSet::Init(const std::string&, int32_t) { return 0; }
void TImageSet::DeactivateSet() {}
void TImageSet::TrimToVram(int32_t) {}
void TImageSet::UnloadElements() {}
int32_t TImageSet::UsingPool(const std::shared_ptr<TElementPool>&) const { return 0; }
int32_t TImageSet::IncludesPool(const std::string&, int32_t) const { return 0; }
void TImageSet::LoadPools(int32_t) {}
void TImageSet::SetPoolLocks(int32_t) {}
void TImageSet::PrepPictures() {}
void TImageSet::LoadSet() {}

void PrepareToolSet(const std::shared_ptr<TImageSet>& set) { ToolSet = set; }
int32_t AddSetFromFile(const std::string&) { return 0; }
void LoadNextSetFiles(const std::shared_ptr<TImageSet>&) {}
void WatchFolderThread(const std::string&) {}
std::shared_ptr<TImageSet> FindSet(const std::string&) { return nullptr; }
void FreeAllSets() {}
std::vector<std::string> SplitListString(const std::string&) { return {}; }
