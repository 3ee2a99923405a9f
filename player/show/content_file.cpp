// The packaged content file: its reader and writers. Little-endian numbers,
// strings as counted UTF-16, records one after another with no padding.
//
// Everything read here comes from outside: every count and length is checked
// against the bytes that remain, and a damaged or cut file makes LoadWrapper
// return Null. Picture and audio records are skipped by their length words
// on loading and read later, one by one, through "stream::" addresses.
#include "player/show/content_file.h"

#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/app/text_utils.h"
#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/stream_address.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/image_set.h"

std::shared_ptr<TWrapperHeader> ContentHeader;

namespace {

constexpr int32_t kAllowedShapesWritten[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18};

// --- reading ----------------------------------------------------------------

// A count of records that each take at least smallest bytes.
bool ReadCount(TStream& stream, int64_t smallest, int32_t& count) {
  if (!stream.TryReadInt(count)) return false;
  return count >= 0 && count <= stream.Remaining() / smallest;
}

bool ReadHeaderStrings(TStream& stream, TWrapperHeader& header) {
  return ReadString16(stream, header.title) && ReadString16(stream, header.author) &&
         ReadString16(stream, header.date) && ReadString16(stream, header.URL) && ReadString16(stream, header.email) &&
         ReadString16(stream, header.description);
}

bool ReadAllowedShapes(TStream& stream, TWrapperHeader& header) {
  int32_t count = 0;
  if (!ReadCount(stream, 4, count)) return false;
  header.allowedShapes.resize(static_cast<size_t>(count));
  for (auto& shape : header.allowedShapes) {
    if (!stream.TryReadInt(shape)) return false;
  }
  return true;
}

bool ReadCustomShapes(const std::shared_ptr<TStream>& stream) {
  CustomShapes.Clear();
  int32_t count = 0;
  if (!ReadCount(*stream, 4, count)) return false;
  Log("Loading " + std::to_string(count) + " Shape Datas...", 4);
  for (int32_t i = 0; i < count; ++i) {
    auto shape = std::make_shared<TCustomShape>();
    // A newer record has no length word to skip it by: what follows it
    // cannot be found, so the load stops here like for a damaged one.
    if (shape->ReadFromStream(stream) != 1) return false;
    CustomShapes.AddLast(shape);
  }
  return true;
}

template <class ReadRecord>
bool ReadSection(const std::shared_ptr<TStream>& stream, const std::string& what, ReadRecord read) {
  int32_t count = 0;
  if (!ReadCount(*stream, 4, count)) return false;
  Log("Loading " + std::to_string(count) + " " + what + "...", 4);
  for (int32_t i = 0; i < count; ++i) {
    if (read(stream, i) == 0) return false;
  }
  return true;
}

bool ReadBody(const std::shared_ptr<TStream>& stream, int32_t version, TWrapperHeader& header) {
  if (version == 1 || version == 2) {
    if (!ReadAllowedShapes(*stream, header) || !ReadHeaderStrings(*stream, header)) return false;
  } else {
    if (!ReadHeaderStrings(*stream, header) || !ReadCustomShapes(stream)) return false;
  }
  const bool v3 = version == 3;
  const bool sets_read = ReadSection(stream, "sets", [v3](const std::shared_ptr<TStream>& s, int32_t index) {
    if (v3) Log("loading set " + std::to_string(index), 8);
    return ReadSetRecord(s);
  });
  if (!sets_read) return false;
  DropUnknownFollowUps();
  if (v3) Log("done loading sets", 4);
  if (!ReadSection(stream, "Pools", [](const std::shared_ptr<TStream>& s, int32_t) { return ReadPoolRecord(s); })) {
    return false;
  }
  if (v3) Log("done loading pools", 4);
  if (version == 1) return true;
  const bool data_read = ReadSection(
      stream, "Element Datas", [](const std::shared_ptr<TStream>& s, int32_t) { return ReadElementDataRecord(s); });
  if (data_read && v3) Log("done loading wrapper", 4);
  return data_read;
}

// --- writing ----------------------------------------------------------------

bool IsOpenContentFile(const std::string& path) {
  const std::string open = ContentStreamPath();
  if (open.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(path, open, error);
}

// Which element data goes with which written picture. A pool read from a
// content file names its pictures by their old offsets, the key of their data;
// a pool of files takes the entry at its picture's overall index.
class ElementDataPairing {
 public:
  ElementDataPairing() : data_(ElementDataList.ToArray()) {
    for (const auto& element : data_) {
      if (element) by_offset_.try_emplace(element->writePosition, element);
    }
  }

  void PairPicture(const std::string& file, size_t index, int32_t offset) {
    std::shared_ptr<TElement> element;
    if (IsStreamAddress(file)) {
      const auto found = by_offset_.find(StreamAddressOffset(file));
      if (found != by_offset_.end()) element = found->second;
    } else if (index < data_.size()) {
      element = data_[index];
    }
    if (!element || !paired_.insert(element.get()).second) return;
    element->writePosition = offset;
    written_.push_back(element);
  }

  // The data in the order of its pictures; the rest is logged and dropped.
  const std::vector<std::shared_ptr<TElement>>& Written() const {
    for (const auto& element : data_) {
      if (element && !paired_.contains(element.get())) {
        Log("Element data at " + std::to_string(element->writePosition) + " matches no written picture: dropped", 1);
      }
    }
    return written_;
  }

 private:
  std::vector<std::shared_ptr<TElement>> data_;
  std::unordered_map<int64_t, std::shared_ptr<TElement>> by_offset_;
  std::unordered_set<const TElement*> paired_;
  std::vector<std::shared_ptr<TElement>> written_;
};

bool WriteSets(TStream& stream) {
  std::vector<std::shared_ptr<TImageSet>> sets = SetList.ToArray();
  std::erase(sets, nullptr);  // the count must match the records that follow
  stream.WriteInt(static_cast<int32_t>(sets.size()) + 1);
  const auto tool_set = ToolSet ? ToolSet : std::make_shared<TImageSet>();
  if (tool_set->WriteToStream(stream, 1) == 0) return false;
  for (const auto& set : sets) {
    Log("Wrapping set \"" + set->name + "\"", 1);
    if (set->WriteToStream(stream, 0) == 0) return false;
  }
  return true;
}

bool WritePools(TStream& stream, int32_t level, int32_t limit, int32_t format, int32_t flags,
                ElementDataPairing& pairing) {
  std::vector<std::shared_ptr<TElementPool>> pools;
  {
    const MutexLock lock(PoolListMutex);
    pools = PoolList.ToArray();
  }
  stream.WriteInt(static_cast<int32_t>(pools.size()));
  size_t index = 0;
  for (const auto& pool : pools) {
    if (!pool) return false;
    Log("Wrapping pool \"" + pool->name + "\"", 1);
    const std::vector<int32_t> offsets = pool->WriteToStream(stream, level, limit, format, flags);
    if (offsets.empty()) return false;
    for (size_t i = 0; i < offsets.size(); ++i, ++index) {
      // A picture left out still counts: its data goes with it.
      if (offsets[i] == 0) continue;
      Log("element " + std::to_string(index) + " saved at " + std::to_string(offsets[i]), 8);
      pairing.PairPicture(pool->files[i], index, offsets[i]);
    }
  }
  return true;
}

}  // namespace

// --- the whole file -----------------------------------------------------------

std::shared_ptr<TWrapperHeader> LoadWrapper(const std::string& path) {
  Log("+ Loading wrapper " + path, 1);
  // Every load starts a fresh list: a reload must not append another copy.
  ElementDataList.Clear();
  const auto stream = TStream::OpenRead("littleendian::" + path);
  if (!stream) return nullptr;
  auto header = std::make_shared<TWrapperHeader>();
  header->file = path;
  int32_t version = 0;
  if (!stream->TryReadInt(version)) return nullptr;
  Log("Wrapper v" + std::to_string(version), 1);
  if (version < 1 || version > 3) {
    Log("Unknown wrapper verison", 1);
    return nullptr;
  }
  if (!ReadBody(stream, version, *header)) {
    Log("The content file is damaged: " + path, 1);
    return nullptr;
  }
  SetContentStream(stream, path);
  Log("+ Wrapper Loaded", 1);
  return header;
}

int32_t WriteWrapper(const std::string& path, const std::string& title, const std::string& author,
                     const std::string& date, const std::string& url, const std::string& email,
                     const std::string& description, int32_t level, int32_t limit, int32_t format, int32_t flags) {
  Log("Creating wrapper at " + path, 1);
  // Its pictures are read from the open file while the new one is written.
  if (IsOpenContentFile(path)) {
    Log("Cannot write over the open content file " + path, 1);
    return 0;
  }
  const auto stream = TStream::OpenWrite("littleendian::" + path);
  if (!stream) return 0;
  const int32_t written =
      WriteWrapperToStream(*stream, title, author, date, url, email, description, level, limit, format, flags);
  stream->Close();
  if (stream->WriteError() != 0) {
    Log("Could not write " + path + ": " + std::strerror(stream->WriteError()), 1);
    return 0;
  }
  return written;
}

int32_t WriteWrapperToStream(TStream& stream, const std::string& title, const std::string& author,
                             const std::string& date, const std::string& url, const std::string& email,
                             const std::string& description, int32_t level, int32_t limit, int32_t format,
                             int32_t flags) {
  const int64_t started = MilliSecs();
  const int32_t version = CustomShapes.IsEmpty() ? 2 : 3;
  Log("Wrapper version: " + std::to_string(version), 1);
  stream.WriteInt(version);
  if (version == 2) {
    stream.WriteInt(static_cast<int32_t>(std::size(kAllowedShapesWritten)));
    for (const int32_t shape : kAllowedShapesWritten) stream.WriteInt(shape);
  }
  for (const std::string* text : {&title, &author, &date, &url, &email, &description}) {
    const bool bare_scheme = text == &url && Lower(url) == "http://";
    WriteString16(stream, bare_scheme ? "" : *text);
  }
  if (version == 3) {
    std::vector<std::shared_ptr<TCustomShape>> shapes = CustomShapes.ToArray();
    std::erase(shapes, nullptr);
    Log("writing custom shapes " + std::to_string(shapes.size()), 4);
    stream.WriteInt(static_cast<int32_t>(shapes.size()));
    for (const auto& shape : shapes) shape->WriteToStream(stream);
  }
  ElementDataPairing pairing;
  if (!WriteSets(stream) || !WritePools(stream, level, limit, format, flags, pairing)) return 0;
  const auto& data = pairing.Written();
  Log("writing data list len " + std::to_string(data.size()), 4);
  stream.WriteInt(static_cast<int32_t>(data.size()));
  for (const auto& element : data) element->WriteDataToStream(stream);
  if (stream.Pos() > ContentFileOffsetLimit) {
    Log("The content file would pass its largest offset", 1);
    return 0;
  }
  stream.Flush();
  if (stream.WriteError() != 0) return 0;
  Log("Created wrapper for " + title + " in " + std::to_string((MilliSecs() - started) / 1000) + " secs", 1);
  return 1;
}
