// One scene of the show: its picture and background pools, its shapes with
// their view times, its follow-up sets. Loading a set builds its pools and fits
// its pictures into the video-memory budget; its per-frame update runs the
// shapes and hands over to a follow-up set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/object_list.h"
#include "player/app/int_object.h"
#include "player/content/icon_picture.h"
#include "player/show/picture_rounds.h"

class TElement;
class TPivot;
class TStream;
class TElementPool;

class TImageSet : public std::enable_shared_from_this<TImageSet> {
 public:
  std::string changeTime;
  std::string name;
  std::string picturePath;     // list: pool names and picture files
  std::string backgroundPath;  // list: background pool names
  int32_t viewDuration = 0;
  int32_t timeLeft = 0;
  std::string nextSet;  // list: follow-up set names
  int32_t randomize = 0;
  int32_t autoActivate = 0;
  std::shared_ptr<TPivot> anchorPivot;
  int32_t lastSpriteCount = 0;
  int64_t vramsize = 0;  // texture bytes of the shown pictures and backgrounds
  int32_t imagesLoaded = 0;
  int32_t spritesCountTarget = 0;
  std::shared_ptr<TList<TElement>> sprites = std::make_shared<TList<TElement>>();
  std::shared_ptr<TList<TElement>> backgrounds = std::make_shared<TList<TElement>>();
  std::shared_ptr<TList<TElement>> autoActivateList;
  int32_t activeShape = 0;
  std::shared_ptr<TList<intobject>> shapesQue = std::make_shared<TList<intobject>>();
  std::shared_ptr<TList<intobject>> stepShapes = std::make_shared<TList<intobject>>();
  std::shared_ptr<TList<intobject>> timesQue;
  std::shared_ptr<TList<intobject>> stepTimes;
  int32_t expired = 0;
  std::shared_ptr<void> extra;  // spare reference; stays Null
  IconPicture setIconPixmap;
  std::string watchFolder;
  // 1 once the tool-set preparation ran for this set.
  int32_t toolSetPrepared = 0;
  // The pictures of this visit named directly as files: no pool owns them, so
  // the set frees them when the visit ends (the tool set keeps its own).
  std::vector<std::shared_ptr<TElement>> filePictures;
  // With randomize, the pools build their pictures in a fresh order at every
  // visit, those this set has not shown yet first.
  PictureRounds pictureRounds;

  // Writes the set record; returns 1.
  int32_t WriteToStream(TStream& stream, int32_t isToolSet) const;
  // Reads a set record into this set: 1, or 0 for another record version or a
  // record that is cut short. toolSetWord gets the record's tool-set word
  // (ReadSetRecord files the set by it).
  int32_t InitFromStream(const std::shared_ptr<TStream>& stream, int32_t& toolSetWord);

  // Reads a set display file: 1, or 0 when it cannot be opened.
  int32_t Init(const std::string& path, int32_t isToolSet);
  // Ends the set's visit: workers stopped, picture pools cleared, lists emptied.
  void DeactivateSet();
  // Drops pictures and backgrounds (the last first) until the set's texture
  // bytes fit cap.
  void TrimToVram(int64_t cap);
  void UnloadElements();
  int32_t UsingPool(const std::shared_ptr<TElementPool>& pool) const;
  int32_t IncludesPool(const std::string& name, int32_t background) const;
  void LoadPools(int32_t isToolSet);
  void SetPoolLocks(int32_t lock);
  void PrepPictures();
  // Makes this set the current one.
  void LoadSet();

  // Per-frame update: the number of active pictures this frame.
  int32_t Update(float step, int32_t allowSwitch, float speed);
  void AdvanceShape(int32_t repositionAll, int32_t snap);
  void ForceShape(int32_t shape);
  void Deconstruct();
  std::shared_ptr<TElement> HandleInputHit(int32_t x, int32_t y);
  std::shared_ptr<TElement> GetActiveElement();
  void DeactivateAllElements();
  void RepositionAllElements();
  void RepositionElement(const std::shared_ptr<TElement>& element, int32_t index);
  void ExpireSet(int32_t allowSwitch);
  void SwitchToNextSet();
  void Free(int32_t freeElements);
};

// Reads a set record into a new set and files it: a tool set becomes ToolSet
// (its preparation runs once the whole file is read), any other set joins
// SetList. 1, or 0 at the end of the stream or for a damaged record.
int32_t ReadSetRecord(const std::shared_ptr<TStream>& stream);

// An item of a list of numbers (shapes, times, display file lines): its
// leading decimal digits with an optional sign, held within int32's range;
// anything else gives 0.
int32_t ListItemValue(const std::string& item);
// Decimal numbers joined by U+0000; "" for a Null list.
std::string IntListToString(const std::shared_ptr<TList<intobject>>& list);

// The start set; every other set is in SetList.
extern std::shared_ptr<TImageSet> ToolSet;
extern TList<TImageSet> SetList;
// The set being shown; Null until the first LoadSet.
extern std::shared_ptr<TImageSet> CurrentSet;
// Counts the LoadSet calls, so a set loaded again over itself is seen as a
// change of set too (main thread only).
extern int64_t SetLoads;
// The watch-folder scan of the current set, one pass at a time.
extern std::shared_ptr<std::thread> WatchThread;
extern TList<std::string> WatchedFiles;

// What the tool set's pictures and backgrounds may take: a quarter of the
// budget less what is used, at least nothing, and at least its first background.
int64_t ToolSetVideoMemoryCap(const TImageSet& set);
// The tool set's preparation: its pools built (its own, never shared), its
// pictures shuffled and trimmed to a quarter of the budget (keeping at least its
// first background). Runs once the whole content file has been read, and only
// once the display is open.
void PrepareToolSet(const std::shared_ptr<TImageSet>& set);
// Reads "Sets/" + name + ".set" when no listed set has that name: 1 added,
// 2 already listed, 0 no such file (or a name that is not a plain file name).
int32_t AddSetFromFile(const std::string& name);
void LoadNextSetFiles(const std::shared_ptr<TImageSet>& set);
void WatchFolderThread(const std::string& folder);
// Starts one watch-folder pass on WatchThread; WatchPassEnded tells when it is over.
void StartWatchPass(const std::string& folder);
bool WatchPassEnded();
std::shared_ptr<TImageSet> FindSet(const std::string& name);
// Leaves out of every set's follow-up list (the tool set's included) the
// names that match no listed set, empty ones among them, with a log line per
// set: a hand-over that picked one would find nothing to show.
void DropUnknownFollowUps();
void FreeAllSets();
// Items of a U+0000-separated list string.
std::vector<std::string> SplitListString(const std::string& text);
