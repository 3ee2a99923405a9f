// A set's record in the content file. Reading fills the set's data and files it
// as the tool set or among the other sets; building its pools is the sets'
// own business once the whole file has been read.
#include "player/show/image_set.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/content/icon_codec.h"
#include "player/content/shape_table.h"

std::shared_ptr<TImageSet> ToolSet = std::make_shared<TImageSet>();
TList<TImageSet> SetList;

int32_t ListItemValue(const std::string& item) {
  // strtol gives a long; a number past int32's range must not wrap round into
  // another shape number or time.
  const long value = std::strtol(item.c_str(), nullptr, 10);
  return static_cast<int32_t>(
      std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string IntListToString(const std::shared_ptr<TList<intobject>>& list) {
  if (!list) return "";
  std::string text;
  bool first = true;
  for (const auto& item : *list) {
    if (!item) continue;
    if (!first) text.push_back('\0');
    text += std::to_string(item->value);
    first = false;
  }
  return text;
}

namespace {

struct SetFields {
  int32_t toolSetWord = 0;
  std::string shapes;
  std::string times;
};

bool ReadSetFields(TStream& stream, TImageSet& set, SetFields& fields) {
  return stream.TryReadInt(fields.toolSetWord) && ReadString16(stream, set.name) && stream.TryReadInt(set.randomize) &&
         stream.TryReadInt(set.autoActivate) && ReadString16(stream, set.picturePath) &&
         ReadString16(stream, set.backgroundPath) && ReadString16(stream, fields.shapes) &&
         ReadString16(stream, fields.times) && stream.TryReadInt(set.viewDuration) && ReadString16(stream, set.nextSet);
}

// The icon stays in the stream until the sets wheel draws it.
bool ReadSetIcon(const std::shared_ptr<TStream>& stream, TImageSet& set) {
  int32_t length = 0;
  if (!stream->TryReadInt(length)) return false;
  if (length == 0) return true;
  if (length < 0 || length > stream->Remaining()) return false;
  set.setIconPixmap = IconPicture::FromRecord(stream, length);
  return true;
}

void FillShapes(TImageSet& set, const std::string& shapes) {
  set.shapesQue->Clear();
  for (const auto& item : SplitListString(shapes)) {
    const int32_t shape = ListItemValue(item);
    if (shape == 0) continue;
    if (set.viewDuration == 0 && IsBuiltInShape(shape) && ShapeIsTrack[shape] == 0) {
      Log("Warning: set \"" + set.name + "\" uses timed shape " + ShapeNames[shape] + " with infinite time", 1);
    }
    set.shapesQue->AddLast(intobject::NewValue(shape));
  }
}

void FillTimes(TImageSet& set, const std::string& times) {
  set.timesQue.reset();
  if (times.empty()) return;
  set.timesQue = std::make_shared<TList<intobject>>();
  for (const auto& item : SplitListString(times)) {
    const int32_t time = ListItemValue(item);
    if (time != 0) set.timesQue->AddLast(intobject::NewValue(time));
  }
}

// A set of a content file names pools, or picture files in the working folder:
// a path that leaves it (absolute, or climbing out by "..") would show a
// picture of the viewer's own from anywhere on the disk.
void RefusePathsOutsideTheWorkingFolder(TImageSet& set) {
  std::string kept;
  bool first = true;
  for (const auto& item : SplitListString(set.picturePath)) {
    if (!item.empty() && !StaysInsideFolder(item)) {
      Log("Set " + set.name + ": picture refused, its path leaves the working folder: " + item, 1);
      continue;
    }
    if (!first) kept.push_back('\0');
    kept += item;
    first = false;
  }
  set.picturePath = kept;
}

}  // namespace

int32_t TImageSet::WriteToStream(TStream& stream, int32_t isToolSet) const {
  stream.WriteInt(1);
  stream.WriteInt(isToolSet);
  WriteString16(stream, name);
  Log("Randomize set " + name + " value: " + std::to_string(randomize), 8);
  stream.WriteInt(randomize);
  stream.WriteInt(autoActivate);
  WriteString16(stream, picturePath);
  WriteString16(stream, backgroundPath);
  WriteString16(stream, IntListToString(shapesQue));
  WriteString16(stream, IntListToString(timesQue));
  stream.WriteInt(viewDuration);
  WriteString16(stream, nextSet);
  const auto picture = setIconPixmap.Pixmap();
  const std::vector<uint8_t> icon = picture ? EncodeIconPng(*picture, 5) : std::vector<uint8_t>{};
  stream.WriteInt(static_cast<int32_t>(icon.size()));
  if (!icon.empty()) stream.WriteBytes(icon.data(), static_cast<int64_t>(icon.size()));
  return 1;
}

int32_t TImageSet::InitFromStream(const std::shared_ptr<TStream>& stream, int32_t& toolSetWord) {
  int32_t version = 0;
  if (!stream || !stream->TryReadInt(version) || version != 1) return 0;
  InitShapeTable();
  SetFields fields;
  if (!ReadSetFields(*stream, *this, fields) || !ReadSetIcon(stream, *this)) return 0;
  RefusePathsOutsideTheWorkingFolder(*this);
  FillShapes(*this, fields.shapes);
  FillTimes(*this, fields.times);
  toolSetWord = fields.toolSetWord;
  return 1;
}

int32_t ReadSetRecord(const std::shared_ptr<TStream>& stream) {
  if (!stream || stream->Eof()) return 0;
  auto set = std::make_shared<TImageSet>();
  int32_t toolSetWord = 0;
  if (set->InitFromStream(stream, toolSetWord) == 0) return 0;
  if (toolSetWord != 0) {
    // Preparing the tool set (its pools, shuffles, trimming) waits until the
    // whole file is read: its pools follow in the file.
    ToolSet = set;
  } else {
    // A new set: it cannot be listed yet, and looking would cost a walk of
    // the whole list for each of a show's thousands of sets.
    SetList.AddLast(set);
  }
  Log("Added Set: " + set->name + " from stream", 3);
  return 1;
}
