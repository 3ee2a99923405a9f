// One scene of the show: its picture and background pools, its shapes with
// their view times, its follow-up sets. This file holds the set's data and its
// record in the content file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object_list.h"
#include "player/int_object.h"

class TElement;
class TPixmap;
class TStream;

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
  int32_t lastSpriteCount = 0;
  int32_t vramsize = 0;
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
  std::shared_ptr<TPixmap> setIconPixmap;
  std::string watchFolder;

  // Writes the set record; returns 1.
  int32_t WriteToStream(TStream& stream, int32_t isToolSet) const;
  // Reads a set record into this set: 1, or 0 for another record version or a
  // record that is cut short. A tool set becomes ToolSet (its preparation runs
  // once the whole file is read); any other set joins SetList.
  int32_t InitFromStream(TStream& stream);
};

// Decimal numbers joined by U+0000; "" for a Null list.
std::string IntListToString(const std::shared_ptr<TList<intobject>>& list);

// The start set; every other set is in SetList.
extern std::shared_ptr<TImageSet> ToolSet;
extern TList<TImageSet> SetList;
