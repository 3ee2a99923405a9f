// The content file's records in bytes: little-endian numbers, strings as
// counted UTF-16, picture and audio records one after another with no padding,
// and the open content file that pictures and clips are read back from through
// their "stream::" addresses.
//
// Everything read here comes from outside: every length is checked against the
// bytes that remain, so a damaged record gives Null, never a crash.
#include "player/content/content_records.h"

#include <FreeImage.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/core/stream.h"
#include "platform/core/utf16.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_orientation.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/app/text_utils.h"
#include "player/content/audio.h"
#include "player/content/clip_source.h"
#include "player/content/sound_format.h"
#include "player/content/stream_address.h"

int64_t ContentFileOffsetLimit = INT32_MAX;

namespace {

constexpr int64_t kCopyBlock = 4096;
constexpr int64_t kClipCopyBlock = int64_t{1} << 20;

std::string content_stream_path;

bool IsText(const TStream& stream) {
  return stream.NumberFormat() == TStream::Numbers::kTextLines;
}

// --- FreeImage over our streams -------------------------------------------

// A window [start, end) of a stream that FreeImage sees as a whole file, so a
// decoder can never read past its record and a short read is reported as such.
struct StreamWindow {
  TStream* stream;
  int64_t start;
  int64_t end;
};

unsigned DLL_CALLCONV WindowRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* window = static_cast<StreamWindow*>(handle);
  if (size == 0) return 0;
  const int64_t left = std::max<int64_t>(0, window->end - window->stream->Pos());
  const int64_t items = std::min<int64_t>(count, left / size);
  const int64_t got = window->stream->Read(buffer, items * size);
  return static_cast<unsigned>(got / size);
}

unsigned DLL_CALLCONV WindowWrite(void*, unsigned, unsigned, fi_handle) {
  return 0;
}

int DLL_CALLCONV WindowSeek(fi_handle handle, long offset, int origin) {
  auto* window = static_cast<StreamWindow*>(handle);
  int64_t target = offset;
  if (origin == SEEK_CUR) target += window->stream->Pos() - window->start;
  if (origin == SEEK_END) target += window->end - window->start;
  if (target < 0 || window->start + target > window->end) return -1;
  return window->stream->Seek(window->start + target) ? 0 : -1;
}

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
// Only the kinds of picture the system reads are decoded, told by their first
// bytes.
TDecodedPicture DecodeWindow(TStream& stream, int64_t length, int32_t flags) {
  StreamWindow window{&stream, stream.Pos(), stream.Pos() + length};
  uint8_t first[8] = {};
  const int64_t got = stream.Read(first, std::min<int64_t>(length, sizeof(first)));
  const auto format = static_cast<FREE_IMAGE_FORMAT>(ReadablePictureFormat(first, got));
  stream.Seek(window.start);
  TDecodedPicture picture;
  if (format != FIF_UNKNOWN) {
    FreeImageIO io = WindowIO();
    picture = WrapDecodedPicture(FreeImage_LoadFromHandle(format, &io, &window, flags));
  }
  stream.Seek(window.end);
  return picture;
}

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

// The bytes of a picture file (a path or "incbin::" name), or of the picture
// in the image record that a "stream::" address names.
bool PictureFileBytes(const std::string& address, std::vector<uint8_t>& bytes) {
  if (!IsStreamAddress(address)) return CopyFileBytes(address, bytes);
  const MutexLock lock(ImageMutex);
  if (!ContentStream) return false;
  TStream& stream = *ContentStream;
  int32_t version = 0;
  int32_t length = 0;
  if (!stream.Seek(StreamAddressOffset(address)) || !stream.TryReadInt(version) || version != 1 ||
      !stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) {
    return false;
  }
  bytes.resize(static_cast<size_t>(length));
  return stream.TryReadBytes(bytes.data(), length);
}

// The bytes an image record carries for a picture file: the picture as the
// player is to show it, no larger than the level allows. A camera's
// orientation tag is applied (the player shows the pixels as stored) and a
// picture with alpha is drawn over black, as the player draws it (the record's
// picture is 24 bits). A picture that needs neither, nor shrinking, and is
// already in the format keeps its own bytes.
bool ImageRecordBytes(const std::string& pictureFile, int32_t level, int32_t format, int32_t flags,
                      std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> file;
  if (!PictureFileBytes(pictureFile, file)) return false;
  const auto size = static_cast<int64_t>(file.size());
  int width = 0;
  int height = 0;
  if (!ProbePictureSize(file.data(), size, width, height)) return false;
  if (level < 0) level = TextureLevel;
  const int largest = 64 << std::clamp(level, 0, 24);
  // A JPEG much larger than that decodes at a fraction of its size.
  PixmapPtr picture = DecodePixmap(file.data(), size, largest);
  if (!picture) return false;
  const int orientation = ExifOrientation(file.data(), size);
  const bool fits = width <= largest && height <= largest;
  if (fits && orientation == 1 && !IsStreamAddress(pictureFile) &&
      FreeImage_GetFIFFromFilename(pictureFile.c_str()) == format) {
    bytes = std::move(file);
    return true;
  }
  picture = Upright(picture, orientation);
  if (picture->HasAlpha()) picture->ComposeOverBlack();
  if (!fits) picture = picture->Thumbnail(largest);
  bytes = EncodeOpaque(*picture, format, flags);
  return !bytes.empty();
}

bool FitsOffsetLimit(const TStream& stream, int64_t extra) {
  return stream.Pos() + extra <= ContentFileOffsetLimit;
}

}  // namespace

TDecodedPicture WrapDecodedPicture(FIBITMAP* bitmap) {
  if (bitmap == nullptr) return nullptr;
  return TDecodedPicture(bitmap, [](FIBITMAP* b) { FreeImage_Unload(b); });
}

// --- strings and the content stream ------------------------------------------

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
    unit = static_cast<char16_t>(value & 0xFFFF);
  }
  text = Utf16ToUtf8(units);
  return true;
}

std::string ContentStreamPath() {
  return ContentStream ? content_stream_path : "";
}

void SetContentStream(const std::shared_ptr<TStream>& stream, const std::string& path) {
  const MutexLock lock(ImageMutex);
  if (ContentStream && ContentStream != stream) ContentStream->Close();
  ContentStream = stream;
  content_stream_path = stream ? path : "";
}

// --- records ----------------------------------------------------------------

int32_t SkipImageRecord(TStream& stream) {
  int32_t version = 0;
  if (!stream.TryReadInt(version)) return -1;
  if (version != 1) return 0;
  int32_t length = 0;
  if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return -1;
  stream.Seek(stream.Pos() + length);
  return 1;
}

int32_t SkipAudioRecord(TStream& stream) {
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
  if (offset > 0 && !stream.Seek(offset)) return nullptr;
  int32_t version = 0;
  int32_t length = 0;
  if (!stream.TryReadInt(version) || version != 1) return nullptr;
  if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return nullptr;
  return DecodeWindow(stream, length, flags);
}

std::shared_ptr<TSound> ReadAudioRecord(TStream& stream, int64_t offset) {
  std::shared_ptr<TStream> own;
  int64_t at = 0;
  int32_t type = 0;
  int32_t length = 0;
  {
    const MutexLock lock(ImageMutex);
    if (offset > 0 && !stream.Seek(offset)) return nullptr;
    if (!stream.TryReadInt(type)) return nullptr;
    if (type != 1 && type != 2) {
      Log("Unknown audio version: " + std::to_string(type), 1);
      return nullptr;
    }
    if (!stream.TryReadInt(length) || length < 0 || length > stream.Remaining()) return nullptr;
    // The clip is read through a stream of its own, as it plays: a long clip
    // is never held whole, and playback never touches the shared stream.
    at = stream.Pos();
    own = stream.Duplicate();
    stream.Seek(at + length);
  }
  if (!own) return nullptr;
  return TSound::FromStream(std::move(own), at, length, type == 1 ? SoundKind::kWav : SoundKind::kOggVorbis);
}

TDecodedPicture LoadStreamPicture(const std::string& address, int32_t flags) {
  const MutexLock lock(ImageMutex);
  if (!ContentStream) {
    Log("Attempted to load FreeImage from null stream", 1);
    return nullptr;
  }
  return ReadImageRecord(*ContentStream, StreamAddressOffset(address), flags);
}

int32_t WriteImageRecord(TStream& stream, const std::string& pictureFile, int32_t level, int32_t format, int32_t flags,
                         bool* unreadable) {
  std::vector<uint8_t> bytes;
  const bool made = ImageRecordBytes(pictureFile, level, format, flags, bytes);
  if (unreadable) *unreadable = !made;
  if (!made) return 0;
  const int64_t start = stream.Pos();
  if (start == 0 || !FitsOffsetLimit(stream, 8 + static_cast<int64_t>(bytes.size()))) {
    Log("The content file would pass its largest offset at " + pictureFile, 1);
    return 0;
  }
  stream.WriteInt(1);
  stream.WriteInt(static_cast<int32_t>(bytes.size()));
  stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  // After a refused write (a full disk) nothing more reaches the file.
  if (stream.WriteError() != 0) return 0;
  return static_cast<int32_t>(start);
}

int32_t WriteAudioRecord(const std::string& audioFile, TStream& stream) {
  const std::string extension = Lower(ExtractExt(audioFile));
  int32_t type = 0;
  if (extension == "wav") type = 1;
  if (extension == "ogg") type = 2;
  if (type == 0) {
    Log("Unknown audio format", 1);
    stream.WriteInt(0);
    return 0;
  }
  const auto clip = TStream::OpenRead(audioFile);
  const int64_t size = clip ? clip->Size() : -1;
  if (size < 0 || size > INT32_MAX || !FitsOffsetLimit(stream, 8 + size)) {
    Log("Audio could not be written: " + audioFile, 1);
    stream.WriteInt(0);
    return 0;
  }
  stream.WriteInt(type);
  stream.WriteInt(static_cast<int32_t>(size));
  // A block at a time: a clip may be hours long. A file that shrinks as it is
  // copied leaves zeros in the record, whose length the file's records after
  // it rely on.
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(kClipCopyBlock, size)));
  bool whole = true;
  for (int64_t done = 0; done < size;) {
    const int64_t count = std::min<int64_t>(kClipCopyBlock, size - done);
    const int64_t got = std::max<int64_t>(0, clip->Read(block.data(), count));
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.begin() + static_cast<std::ptrdiff_t>(count), 0);
    whole = whole && got == count;
    stream.WriteBytes(block.data(), count);
    done += count;
  }
  if (!whole) Log("Audio changed while it was written: " + audioFile, 1);
  return 0;
}

std::shared_ptr<TSound> LoadAudio(const std::string& address) {
  if (IsStreamAddress(address)) {
    Log("loading audio from stream " + address, 4);
    const MutexLock lock(ImageMutex);
    if (!ContentStream) {
      Log("Attempted to load audio from null stream", 1);
      return nullptr;
    }
    return ReadAudioRecord(*ContentStream, StreamAddressOffset(address));
  }
  const auto stream = TStream::OpenRead(address);
  if (!stream) return nullptr;
  const int64_t size = stream->Size();
  if (size <= 0) return nullptr;
  // A clip file has no declared kind: its first bytes must say WAV or Ogg
  // Vorbis. It is read as it plays, like a clip of the content file.
  const std::optional<SoundKind> kind = SoundKindOf(StreamClipReader(*stream, 0, size));
  if (!kind) return nullptr;
  return TSound::FromStream(stream, 0, size, *kind);
}
