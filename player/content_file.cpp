// The packaged content file: its reader and writers. Little-endian numbers,
// strings as counted UTF-16, records one after another with no padding.
//
// Everything read here comes from outside: every count and length is checked
// against the bytes that remain, and a damaged or cut file makes LoadWrapper
// return Null. Picture and audio records are skipped by their length words
// on loading and read later, one by one, through "stream::" addresses.
#include "player/content_file.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"
#include "platform/millisecs.h"
#include "platform/stream.h"
#include "platform/utf16.h"
#include "player/audio.h"
#include "player/custom_shape.h"
#include "player/element.h"
#include "player/element_pool.h"
#include "player/image_set.h"
#include "player/log.h"
#include "player/shared_state.h"
#include "player/stream_address.h"
#include "player/wrapper_header.h"

std::shared_ptr<TWrapperHeader> ContentHeader;
// The largest stream position a written file may reach. Record offsets travel as 32-bit ints
// (WriteImageRecord returns its start as int32_t), so at INT32_MAX every offset still fits.
// FitsOffsetLimit checks it before each picture or audio record, and WriteWrapper checks it once
// more after the last byte.
int64_t ContentFileOffsetLimit = INT32_MAX;

namespace {

// The allowed-shapes list that a version 2 file gets: its count, then each number as an int32.
// ReadAllowedShapes reads such a list back into header.allowedShapes.
constexpr int32_t kAllowedShapesWritten[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18};
// Bytes asked for per read when CopyFileBytes copies a file.
constexpr int64_t kCopyBlock = 4096;

// The path given to SetContentStream with ContentStream, or empty when none is set.
// IsOpenContentFile compares against it, and ContentStreamPath returns it.
std::string content_stream_path;

// Text-line streams hold each number as its own line. WriteString16 and ReadString16 then store a
// string unit by unit instead of as counted UTF-16.
bool IsText(const TStream& stream) {
  return stream.NumberFormat() == TStream::Numbers::kTextLines;
}

// --- FreeImage over our streams -------------------------------------------

// A window [start, end) of a stream that FreeImage sees as a whole file, so a
// decoder can never read past its record and a short read is reported as such.
struct StreamWindow {
  // The stream the window reads; start is the absolute position of the record's first byte, and
  // end is one past its last byte.
  TStream* stream;
  int64_t start;
  int64_t end;
};

// Reads only whole items, and only as many as fit before end. With 10 bytes left and size 4, at
// most 2 items (8 bytes) are read. The result is the count of whole items actually got. A size of
// 0 returns at once, before any division by it.
unsigned DLL_CALLCONV WindowRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* window = static_cast<StreamWindow*>(handle);
  if (size == 0) return 0;
  const int64_t left = std::max<int64_t>(0, window->end - window->stream->Pos());
  const int64_t items = std::min<int64_t>(count, left / size);
  const int64_t got = window->stream->Read(buffer, items * size);
  return static_cast<unsigned>(got / size);
}

// The window is only read: every write reports zero items.
unsigned DLL_CALLCONV WindowWrite(void*, unsigned, unsigned, fi_handle) {
  return 0;
}

// Offsets are relative to the window: SEEK_SET counts from start, SEEK_CUR from the current
// position and SEEK_END from end. For a window [100, 150), SEEK_END with -10 gives target 40, and
// the stream moves to 140. A target before start or past end returns -1 without moving.
int DLL_CALLCONV WindowSeek(fi_handle handle, long offset, int origin) {
  auto* window = static_cast<StreamWindow*>(handle);
  int64_t target = offset;
  if (origin == SEEK_CUR) target += window->stream->Pos() - window->start;
  if (origin == SEEK_END) target += window->end - window->start;
  if (target < 0 || window->start + target > window->end) return -1;
  return window->stream->Seek(window->start + target) ? 0 : -1;
}

// Relative to the window's start, the same origin WindowSeek takes.
long DLL_CALLCONV WindowTell(fi_handle handle) {
  auto* window = static_cast<StreamWindow*>(handle);
  return static_cast<long>(window->stream->Pos() - window->start);
}

FreeImageIO WindowIO() {
  FreeImageIO io{};
  io.read_proc = WindowRead;
  io.write_proc = WindowWrite;
  io.seek_proc = WindowSeek;
  io.tell_proc = WindowTell;
  return io;
}

// Decodes the picture in the next length bytes; the stream ends after them.
TDecodedPicture DecodeWindow(TStream& stream, int64_t length, int32_t flags) {
  // The window runs from the current position over length bytes.
  StreamWindow window{&stream, stream.Pos(), stream.Pos() + length};
  FreeImageIO io = WindowIO();
  // Probing the format reads the picture's first bytes, so the next line returns to start before
  // the real load.
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &window, 0);
  stream.Seek(window.start);
  TDecodedPicture picture;
  // An unknown format, or one FreeImage cannot read, leaves the picture empty.
  if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format)) {
    picture = WrapDecodedPicture(FreeImage_LoadFromHandle(format, &io, &window, flags));
  }
  // Moves to the window's end whether or not decoding worked, so the caller's next read begins
  // after the record.
  stream.Seek(window.end);
  return picture;
}

// A picture file (a path, "incbin::" name or "stream::" address) decoded.
TDecodedPicture DecodePictureFile(const std::string& address) {
  // Stream addresses go through LoadStreamPicture to a record of the content file. Any other
  // address is opened as a file, and the whole file is decoded as one window.
  if (IsStreamAddress(address)) return LoadStreamPicture(address);
  const auto stream = TStream::OpenRead(address);
  if (!stream) return nullptr;
  return DecodeWindow(*stream, stream->Size(), 0);
}

// These procs serve a growing memory stream that FreeImage only writes to, so reads give nothing.
unsigned DLL_CALLCONV GrowRead(void*, unsigned, unsigned, fi_handle) {
  return 0;
}
unsigned DLL_CALLCONV GrowWrite(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* stream = static_cast<TStream*>(handle);
  // Returns whole items written; max(size, 1) keeps a zero size from dividing by zero.
  return static_cast<unsigned>(stream->Write(buffer, static_cast<int64_t>(size) * count) / std::max(size, 1u));
}
// Positions are absolute over the whole memory stream, unlike WindowSeek's.
int DLL_CALLCONV GrowSeek(fi_handle handle, long offset, int origin) {
  auto* stream = static_cast<TStream*>(handle);
  int64_t target = offset;
  if (origin == SEEK_CUR) target += stream->Pos();
  if (origin == SEEK_END) target += stream->Size();
  return stream->Seek(target) ? 0 : -1;
}
long DLL_CALLCONV GrowTell(fi_handle handle) {
  return static_cast<long>(static_cast<TStream*>(handle)->Pos());
}

// The picture saved in a FreeImage format; empty when the save fails.
std::vector<uint8_t> EncodePicture(FIBITMAP* bitmap, int32_t format, int32_t flags) {
  // The memory stream grows as FreeImage writes, and its bytes become the record's.
  const auto memory = TStream::FromBytes();
  FreeImageIO io{GrowRead, GrowWrite, GrowSeek, GrowTell};
  if (!FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(format), bitmap, &io, memory.get(), flags)) return {};
  return memory->Bytes();
}

// Reads the whole file into bytes in kCopyBlock pieces. A 10000-byte file is read as 4096, 4096
// and 1808 bytes. A short read of any piece fails the copy.
bool CopyFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return false;
  bytes.resize(static_cast<size_t>(stream->Size()));
  int64_t done = 0;
  while (done < static_cast<int64_t>(bytes.size())) {
    const int64_t block = std::min<int64_t>(kCopyBlock, static_cast<int64_t>(bytes.size()) - done);
    if (stream->Read(bytes.data() + done, block) != block) return false;
    done += block;
  }
  return true;
}

// The bytes an image record carries for a picture file.
bool ImageRecordBytes(const std::string& pictureFile, int32_t level, int32_t format, int32_t flags,
                      std::vector<uint8_t>& bytes) {
  // The picture is decoded even when its file will be copied as is: this gives its size and shows
  // that the file is a readable picture.
  TDecodedPicture picture = DecodePictureFile(pictureFile);
  if (!picture) return false;
  // Anything other than 24 bits per pixel is converted before scaling or encoding.
  if (FreeImage_GetBPP(picture.get()) != 24) {
    picture = WrapDecodedPicture(FreeImage_ConvertTo24Bits(picture.get()));
    if (!picture) return false;
  }
  // A negative level takes the player's TextureLevel.
  if (level < 0) level = TextureLevel;
  // The largest side allowed is 64 << level, with level clamped to 0..24. Level 4 gives 1024, and
  // level 24 gives 1073741824, which int64_t holds.
  const int64_t largest = int64_t{64} << std::clamp(level, 0, 24);
  const int64_t width = FreeImage_GetWidth(picture.get());
  const int64_t height = FreeImage_GetHeight(picture.get());
  // A picture wider or taller than that is scaled by FreeImage_MakeThumbnail so its larger side is
  // largest, then encoded.
  if (width > largest || height > largest) {
    const TDecodedPicture thumbnail =
        WrapDecodedPicture(FreeImage_MakeThumbnail(picture.get(), static_cast<int>(largest), TRUE));
    if (!thumbnail) return false;
    bytes = EncodePicture(thumbnail.get(), format, flags);
  } else if (!IsStreamAddress(pictureFile) && FreeImage_GetFIFFromFilename(pictureFile.c_str()) == format) {
    if (!CopyFileBytes(pictureFile, bytes)) return false;
  } else {
    bytes = EncodePicture(picture.get(), format, flags);
  }
  // Empty bytes mean the encode or copy produced nothing, and the record is refused.
  return !bytes.empty();
}

// True when writing extra more bytes from the current position would end at or before
// ContentFileOffsetLimit.
bool FitsOffsetLimit(const TStream& stream, int64_t extra) {
  return stream.Pos() + extra <= ContentFileOffsetLimit;
}

// --- reading ----------------------------------------------------------------

// A count of records that each take at least smallest bytes.
bool ReadCount(TStream& stream, int64_t smallest, int32_t& count) {
  // Rejects a negative count, or one whose records could not fit in what remains. With 40 bytes
  // left and smallest 4, any count above 10 fails before anything is allocated.
  if (!stream.TryReadInt(count)) return false;
  return count >= 0 && count <= stream.Remaining() / smallest;
}

// The six strings in a fixed order, the same order WriteWrapper writes them; the first failure
// stops the rest.
bool ReadHeaderStrings(TStream& stream, TWrapperHeader& header) {
  return ReadString16(stream, header.title) && ReadString16(stream, header.author) &&
         ReadString16(stream, header.date) && ReadString16(stream, header.URL) && ReadString16(stream, header.email) &&
         ReadString16(stream, header.description);
}

// Each shape is an int32, so 4 bytes per entry bound the count.
bool ReadAllowedShapes(TStream& stream, TWrapperHeader& header) {
  int32_t count = 0;
  if (!ReadCount(stream, 4, count)) return false;
  header.allowedShapes.resize(static_cast<size_t>(count));
  for (auto& shape : header.allowedShapes) {
    if (!stream.TryReadInt(shape)) return false;
  }
  return true;
}

bool ReadCustomShapes(TStream& stream) {
  // Cleared first, so shapes of an earlier load never mix with this file's.
  CustomShapes.Clear();
  int32_t count = 0;
  if (!ReadCount(stream, 4, count)) return false;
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

// Reads a counted section of records. The count is bounded as if each record took at least 4
// bytes, and the first record whose reader returns 0 fails the whole section.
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

// Versions 1 and 2 put the allowed shapes before the strings; version 3 puts the strings before
// the custom shapes. Every version then has sets and pools, and versions 2 and 3 add an element
// data section.
bool ReadBody(const std::shared_ptr<TStream>& stream, int32_t version, TWrapperHeader& header) {
  if (version == 1 || version == 2) {
    if (!ReadAllowedShapes(*stream, header) || !ReadHeaderStrings(*stream, header)) return false;
  } else {
    if (!ReadHeaderStrings(*stream, header) || !ReadCustomShapes(*stream)) return false;
  }
  const bool v3 = version == 3;
  // Version 3 files also print their progress to standard output.
  const bool sets_read = ReadSection(stream, "sets", [v3](const std::shared_ptr<TStream>& s, int32_t index) {
    if (v3) std::cout << "loading set " << index << std::endl;
    return ReadSetRecord(s);
  });
  if (!sets_read) return false;
  if (v3) std::cout << "done loading sets" << std::endl;
  if (!ReadSection(stream, "Pools", [](const std::shared_ptr<TStream>& s, int32_t) { return ReadPoolRecord(s); })) {
    return false;
  }
  if (v3) std::cout << "done loading pools" << std::endl;
  if (version == 1) return true;
  const bool data_read = ReadSection(
      stream, "Element Datas", [](const std::shared_ptr<TStream>& s, int32_t) { return ReadElementDataRecord(s); });
  if (data_read && v3) std::cout << "done loading wrapper" << std::endl;
  return data_read;
}

// --- writing ----------------------------------------------------------------

std::string Lower(std::string text) {
  // Lower-cases byte by byte in ASCII. The unsigned char cast keeps tolower defined for bytes
  // above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Compares by file identity, so another spelling of the same file still matches. An error, such as
// a path that does not exist, gives false.
bool IsOpenContentFile(const std::string& path) {
  if (!ContentStream || content_stream_path.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(path, content_stream_path, error);
}

// Which element data goes with which written picture. A pool read from a
// content file names its pictures by their old offsets, the key of their data;
// a pool of files takes the entry at its picture's overall index.
class ElementDataPairing {
 public:
  // Indexes the loaded data by the writePosition each element was read with. try_emplace keeps the
  // first element of a repeated offset.
  ElementDataPairing() : data_(ElementDataList.ToArray()) {
    for (const auto& element : data_) {
      if (element) by_offset_.try_emplace(element->writePosition, element);
    }
  }

  // A stream address finds its data by the record offset it names; any other file takes the data
  // at its overall picture index. Each element is paired once at most, so later pictures that
  // reach an element already paired are ignored. writePosition then takes the new offset, so the
  // written data points into the new file.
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
  // The loaded data in list order, which index pairing relies on.
  std::vector<std::shared_ptr<TElement>> data_;
  // Loaded data by its old writePosition, for stream-address pictures.
  std::unordered_map<int64_t, std::shared_ptr<TElement>> by_offset_;
  // Elements already paired, which keeps each one to a single written copy.
  std::unordered_set<const TElement*> paired_;
  // Paired data in the order of the pictures written.
  std::vector<std::shared_ptr<TElement>> written_;
};

bool WriteSets(TStream& stream) {
  std::vector<std::shared_ptr<TImageSet>> sets = SetList.ToArray();
  std::erase(sets, nullptr);  // the count must match the records that follow
  // One more than the sets, for the tool set written first with flag 1. An empty TImageSet is
  // written when ToolSet is null.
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
    // The list is copied under PoolListMutex, and the pools are written from the copy without
    // holding the lock.
    const MutexLock lock(PoolListMutex);
    pools = PoolList.ToArray();
  }
  stream.WriteInt(static_cast<int32_t>(pools.size()));
  size_t index = 0;
  for (const auto& pool : pools) {
    if (!pool) return false;
    Log("Wrapping pool \"" + pool->name + "\"", 1);
    // One offset per picture the pool wrote, in the order of its files; an empty result fails the
    // write.
    const std::vector<int32_t> offsets = pool->WriteToStream(stream, level, limit, format, flags);
    if (offsets.empty()) return false;
    // index counts pictures across all pools, matching the order of ElementDataList for pools of
    // files.
    for (size_t i = 0; i < offsets.size(); ++i, ++index) {
      std::cout << "element " << index << " saved at " << offsets[i] << std::endl;
      pairing.PairPicture(pool->files[i], index, offsets[i]);
    }
  }
  return true;
}

}  // namespace

// The picture owns the bitmap and unloads it with FreeImage_Unload; a null bitmap gives an empty
// picture.
TDecodedPicture WrapDecodedPicture(FIBITMAP* bitmap) {
  if (bitmap == nullptr) return nullptr;
  return TDecodedPicture(bitmap, [](FIBITMAP* b) { FreeImage_Unload(b); });
}

// --- strings and the content stream ---------------------------------------------------

void WriteString16(TStream& stream, const std::string& text) {
  if (!IsText(stream)) {
    WriteCountedUtf16(stream, text);
    return;
  }
  const std::u16string units = Utf8ToUtf16(text);
  stream.WriteInt(static_cast<int32_t>(units.size()));
  for (const char16_t unit : units) stream.WriteInt(static_cast<int32_t>(unit));
}

bool ReadString16(TStream& stream, std::string& text) {
  if (!IsText(stream)) return TryReadCountedUtf16(stream, text);
  int32_t count = 0;
  // Each unit is a line of at least a digit and its line end.
  if (!stream.TryReadInt(count) || count < 0 || count > stream.Remaining() / 2) return false;
  std::u16string units(static_cast<size_t>(count), u'\0');
  for (auto& unit : units) {
    int32_t value = 0;
    if (!stream.TryReadInt(value)) return false;
    // Only the low 16 bits of each number become the unit.
    unit = static_cast<char16_t>(value & 0xFFFF);
  }
  text = Utf16ToUtf8(units);
  return true;
}

std::string ContentStreamPath() {
  return ContentStream ? content_stream_path : "";
}

// ImageMutex keeps record reads off the stream while it is swapped. The previous stream is closed
// unless the same one is set again.
void SetContentStream(const std::shared_ptr<TStream>& stream, const std::string& path) {
  const MutexLock lock(ImageMutex);
  if (ContentStream && ContentStream != stream) ContentStream->Close();
  ContentStream = stream;
  content_stream_path = stream ? path : "";
}

// --- records ----------------------------------------------------------------

int32_t SkipImageRecord(TStream& stream) {
  // Returns -1 for a cut word or a bad length, and 0 for a version other than 1, with only the
  // version word read. Returns 1 once the record is skipped: version 1 with length 500 moves 508
  // bytes.
  int32_t version = 0;
  if (!stream.TryReadInt(version)) return -1;
  if (version != 1) return 0;
  int32_t length = 0;
  if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return -1;
  stream.Seek(stream.Pos() + length);
  return 1;
}

int32_t SkipAudioRecord(TStream& stream) {
  // The same layout for audio: types 1 and 2 are those WriteAudioRecord gives wav and ogg files.
  int32_t type = 0;
  if (!stream.TryReadInt(type)) return -1;
  if (type != 1 && type != 2) return 0;
  int32_t length = 0;
  if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return -1;
  stream.Seek(stream.Pos() + length);
  return 1;
}

TDecodedPicture ReadImageRecord(TStream& stream, int64_t offset, int32_t flags) {
  const MutexLock lock(ImageMutex);
  // An offset of 0 or less reads from the current position. Only the record's own length is
  // decoded, inside a window.
  if (offset > 0 && !stream.Seek(offset)) return nullptr;
  int32_t version = 0;
  int32_t length = 0;
  if (!stream.TryReadInt(version) || version != 1) return nullptr;
  if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return nullptr;
  return DecodeWindow(stream, length, flags);
}

std::shared_ptr<TSound> ReadAudioRecord(TStream& stream, int64_t offset) {
  std::vector<uint8_t> bytes;
  {
    const MutexLock lock(ImageMutex);
    if (offset > 0 && !stream.Seek(offset)) return nullptr;
    int32_t type = 0;
    if (!stream.TryReadInt(type)) return nullptr;
    if (type != 1 && type != 2) {
      Log("Unknown audio version: " + std::to_string(type), 1);
      return nullptr;
    }
    int32_t length = 0;
    if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return nullptr;
    // The mixer reads a sound's source while it plays: the sound gets its own
    // copy, and playback never touches the shared stream.
    bytes.resize(static_cast<size_t>(length));
    if (!stream.TryReadBytes(bytes.data(), length)) return nullptr;
  }
  return TSound::FromBytes(std::move(bytes));
}

TDecodedPicture LoadStreamPicture(const std::string& address, int32_t flags) {
  const MutexLock lock(ImageMutex);
  if (!ContentStream) {
    Log("Attempted to load FreeImage from null stream", 1);
    return nullptr;
  }
  // The offset named in the address locates the record's version word.
  return ReadImageRecord(*ContentStream, StreamAddressOffset(address), flags);
}

int32_t WriteImageRecord(TStream& stream, const std::string& pictureFile, int32_t level, int32_t format,
                         int32_t flags) {
  std::vector<uint8_t> bytes;
  if (!ImageRecordBytes(pictureFile, level, format, flags, bytes)) return 0;
  const int64_t start = stream.Pos();
  // A record at offset 0 could not be addressed, since ReadImageRecord seeks only for offsets
  // above 0. The 8 extra bytes are the version and length words.
  if (start == 0 || !FitsOffsetLimit(stream, 8 + static_cast<int64_t>(bytes.size()))) {
    Log("The content file would pass its largest offset at " + pictureFile, 1);
    return 0;
  }
  stream.WriteInt(1);
  stream.WriteInt(static_cast<int32_t>(bytes.size()));
  stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  // The start is the offset a stream address will name.
  return static_cast<int32_t>(start);
}

int32_t WriteAudioRecord(const std::string& audioFile, TStream& stream) {
  // The type comes from the lower-cased extension: wav gives 1 and ogg gives 2. Any other
  // extension writes a single 0 word, which SkipAudioRecord and ReadAudioRecord treat as an
  // unknown type.
  const std::string extension = Lower(ExtractExt(audioFile));
  int32_t type = 0;
  if (extension == "wav") type = 1;
  if (extension == "ogg") type = 2;
  if (type == 0) {
    std::cout << "Unknown audio format" << std::endl;
    stream.WriteInt(0);
    return 0;
  }
  std::vector<uint8_t> bytes;
  // A file above INT32_MAX bytes could not be described by the length word.
  if (!CopyFileBytes(audioFile, bytes) || bytes.size() > INT32_MAX ||
      !FitsOffsetLimit(stream, 8 + static_cast<int64_t>(bytes.size()))) {
    Log("Audio could not be written: " + audioFile, 1);
    stream.WriteInt(0);
    return 0;
  }
  stream.WriteInt(type);
  stream.WriteInt(static_cast<int32_t>(bytes.size()));
  stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return 0;
}

int32_t ReadSetRecord(const std::shared_ptr<TStream>& stream) {
  // A null or exhausted stream returns 0 and stops the section.
  if (!stream || stream->Eof()) return 0;
  auto set = std::make_shared<TImageSet>();
  if (set->InitFromStream(*stream) == 0) return 0;
  Log("Added Set: " + set->name + " from stream", 3);
  return 1;
}

int32_t ReadPoolRecord(const std::shared_ptr<TStream>& stream) {
  if (!stream || stream->Eof()) return 0;
  auto pool = std::make_shared<TElementPool>();
  if (pool->ReadFromStream(stream) == 0) return 0;
  {
    const MutexLock lock(PoolListMutex);
    // AddFirst puts the pools in the reverse of their order in the file.
    PoolList.AddFirst(pool);
  }
  Log("Added Pool: " + pool->name + " from stream", 3);
  return 1;
}

int32_t ReadElementDataRecord(const std::shared_ptr<TStream>& stream) {
  if (!stream) return 0;
  const auto element = TElement::ReadDataFromStream(*stream);
  if (!element) {
    std::cout << "Read Element Data Failed" << std::endl;
    return 0;
  }
  // AddLast keeps the file's order, which ElementDataPairing later pairs by index.
  ElementDataList.AddLast(element);
  return 1;
}

// --- the whole file -----------------------------------------------------------

std::shared_ptr<TWrapperHeader> LoadWrapper(const std::string& path) {
  Log("+ Loading wrapper " + path, 1);
  // Every load starts a fresh list: a reload must not append another copy.
  ElementDataList.Clear();
  // The prefix opens the file with little-endian numbers.
  const auto stream = TStream::OpenRead("littleendian::" + path);
  if (!stream) return nullptr;
  auto header = std::make_shared<TWrapperHeader>();
  header->file = path;
  int32_t version = 0;
  if (!stream->TryReadInt(version)) return nullptr;
  Log("Wrapper v" + std::to_string(version), 1);
  // Only versions 1 to 3 are read.
  if (version < 1 || version > 3) {
    Log("Unknown wrapper verison", 1);
    return nullptr;
  }
  if (!ReadBody(stream, version, *header)) {
    Log("The content file is damaged: " + path, 1);
    return nullptr;
  }
  // Only a file read in full becomes ContentStream; after a failure the previous one stays set.
  // Stream addresses are read later from this stream.
  SetContentStream(stream, path);
  Log("+ Wrapper Loaded", 1);
  return header;
}

int32_t WriteWrapper(const std::string& path, const std::string& title, const std::string& author,
                     const std::string& date, const std::string& url, const std::string& email,
                     const std::string& description, int32_t level, int32_t limit, int32_t format, int32_t flags) {
  Log("Creating wrapper at " + path, 1);
  const int64_t started = MilliSecs();
  // Its pictures are read from the open file while the new one is written.
  if (IsOpenContentFile(path)) {
    Log("Cannot write over the open content file " + path, 1);
    return 0;
  }
  const auto stream = TStream::OpenWrite("littleendian::" + path);
  if (!stream) return 0;
  // Version 3 exists to carry custom shapes; without any, version 2 is written with the fixed
  // allowed-shapes list.
  const int32_t version = CustomShapes.IsEmpty() ? 2 : 3;
  Log("Wrapper version: " + std::to_string(version), 1);
  stream->WriteInt(version);
  if (version == 2) {
    stream->WriteInt(static_cast<int32_t>(std::size(kAllowedShapesWritten)));
    for (const int32_t shape : kAllowedShapesWritten) stream->WriteInt(shape);
  }
  for (const std::string* text : {&title, &author, &date, &url, &email, &description}) {
    const bool bare_scheme = text == &url && Lower(url) == "http://";
    WriteString16(*stream, bare_scheme ? "" : *text);
  }
  if (version == 3) {
    std::vector<std::shared_ptr<TCustomShape>> shapes = CustomShapes.ToArray();
    std::erase(shapes, nullptr);
    std::cout << "writing custom shapes " << shapes.size() << std::endl;
    stream->WriteInt(static_cast<int32_t>(shapes.size()));
    for (const auto& shape : shapes) shape->WriteToStream(*stream);
  }
  // Built before the pools are written, from the data list of the last load.
  ElementDataPairing pairing;
  if (!WriteSets(*stream) || !WritePools(*stream, level, limit, format, flags, pairing)) {
    stream->Close();
    return 0;
  }
  const auto& data = pairing.Written();
  std::cout << "writing data list len " << data.size() << std::endl;
  stream->WriteInt(static_cast<int32_t>(data.size()));
  for (const auto& element : data) element->WriteDataToStream(*stream);
  // The whole file's end is checked once more after every record is written.
  const bool fits = stream->Pos() <= ContentFileOffsetLimit;
  stream->Close();
  if (!fits) {
    Log("The content file would pass its largest offset: " + path, 1);
    return 0;
  }
  // Elapsed time in whole seconds, rounded down.
  Log("Created wrapper for " + title + " in " + std::to_string((MilliSecs() - started) / 1000) + " secs", 1);
  return 1;
}
