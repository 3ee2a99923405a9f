// RGBA pictures: a pool of pixel buffers (uploads would otherwise allocate a
// fresh multi-megabyte block per picture), windows, resampling through
// FreeImage, alpha paste, decoding of the picture kinds the system reads with
// a header-only size check (JPEG straight into a pooled picture, BMP and PNG
// by our own readers, all three toward a size when asked), PNG encoding.
#include "platform/pixmap.h"

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/bmp_decoder.h"
#include "platform/decoder_messages.h"
#include "platform/jpeg_decoder.h"
#include "platform/picture_formats.h"
#include "platform/picture_reduction.h"
#include "platform/platform_log.h"
#include "platform/png_decoder.h"
#include "platform/program_error.h"
#include "platform/stream.h"

namespace {

// Buffers of at least this size go back to the pool when a picture dies.
constexpr size_t kPoolMinimumBytes = size_t{256} * 1024;
constexpr size_t kPoolMaximumBuffers = 6;
constexpr size_t kPoolMaximumBytes = size_t{192} * 1024 * 1024;

std::atomic<int64_t> g_picture_byte_limit{int64_t{512} * 1024 * 1024};

class BufferPool {
 public:
  std::unique_ptr<uint8_t[]> Take(size_t bytes, size_t& capacity) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Best fit that wastes at most half of itself.
      size_t best = free_.size();
      for (size_t i = 0; i < free_.size(); ++i) {
        const size_t cap = free_[i].capacity;
        if (cap >= bytes && cap / 2 <= bytes && (best == free_.size() || cap < free_[best].capacity)) best = i;
      }
      if (best != free_.size()) {
        Entry entry = std::move(free_[best]);
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(best));
        held_bytes_ -= entry.capacity;
        capacity = entry.capacity;
        return std::move(entry.bytes);
      }
    }
    capacity = bytes;
    return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
  }

  void Give(std::unique_ptr<uint8_t[]> bytes, size_t capacity) {
    if (capacity < kPoolMinimumBytes || capacity > kPoolMaximumBytes) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    // Make room by dropping the oldest buffers.
    while (!free_.empty() && (free_.size() >= kPoolMaximumBuffers || held_bytes_ + capacity > kPoolMaximumBytes)) {
      held_bytes_ -= free_.front().capacity;
      free_.erase(free_.begin());
    }
    held_bytes_ += capacity;
    free_.push_back(Entry{std::move(bytes), capacity});
  }

 private:
  struct Entry {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
  };
  std::mutex mutex_;
  std::vector<Entry> free_;
  size_t held_bytes_ = 0;
};

BufferPool& Pool() {
  static BufferPool* pool = new BufferPool;  // never destroyed: pictures may die late
  return *pool;
}

void ForwardFreeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
  ReportDecoderMessage(message ? message : "");
}

void InstallFreeImageMessages() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_SetOutputMessage(ForwardFreeImageMessage); });
}

// Owns a FreeImage bitmap for the scope.
struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const {
    if (bitmap) FreeImage_Unload(bitmap);
  }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
  void operator()(FIMEMORY* memory) const {
    if (memory) FreeImage_CloseMemory(memory);
  }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryDeleter>;

MemoryPtr OpenMemory(const uint8_t* data, int64_t size) {
  if (!data || size <= 0 || size > std::numeric_limits<DWORD>::max()) return nullptr;
  // FreeImage only reads from a memory block opened over existing bytes.
  return MemoryPtr(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)));
}

// The format the bytes' signature announces: FreeImage's own guess would hand
// them to any of its decoders (a TGA decoder takes 24 bytes for a picture).
FREE_IMAGE_FORMAT FormatOf(const uint8_t* data, int64_t size) {
  return static_cast<FREE_IMAGE_FORMAT>(ReadablePictureFormat(data, size));
}

// The DCT scale for a size hint: the one FreeImage's JPEG loader picks (the
// smallest whose longer side is still at least the hint), made smaller while
// the picture passes the byte cap of a decode toward a size.
int JpegScaleDenominator(int width, int height, int size_hint) {
  if (size_hint <= 0) return 1;
  constexpr int kSmallestScale = 8;
  const int longer = std::max(width, height);
  int denominator = 1;
  while (denominator < kSmallestScale && longer / (denominator * 2) >= size_hint) denominator *= 2;
  while (denominator < kSmallestScale &&
         RgbaBytes(ReducedSide(width, denominator), ReducedSide(height, denominator)) > kReducedDecodeByteCap) {
    denominator *= 2;
  }
  return denominator;
}

// Copies a FreeImage bitmap (bottom row first, BGR order on this platform)
// into a new top-row-first RGBA picture. Only the JPEGs our own decoder leaves
// (CMYK, YCCK) come this way, opaque, as FreeImage turns them into RGB.
PixmapPtr FromBitmap(FIBITMAP* source) {
  BitmapPtr converted;
  FIBITMAP* bitmap = source;
  if (FreeImage_GetBPP(source) != 24) {
    converted.reset(FreeImage_ConvertTo24Bits(source));
    if (!converted) return nullptr;
    bitmap = converted.get();
  }
  const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  if (width <= 0 || height <= 0 || RgbaBytes(width, height) > PictureByteLimit()) return nullptr;
  PixmapPtr pixmap = TPixmap::Create(width, height, false);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = FreeImage_GetScanLine(bitmap, height - 1 - y);
    uint8_t* out = pixmap->PixelAt(0, y);
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[FI_RGBA_RED];
      out[1] = in[FI_RGBA_GREEN];
      out[2] = in[FI_RGBA_BLUE];
      out[3] = 255;
    }
  }
  pixmap->SetHasAlpha(false);
  return pixmap;
}

// A FreeImage header over a picture's own pixels (no copy). Row order and
// channel order do not matter to the resampler.
BitmapPtr WrapPixels(const TPixmap& pixmap) {
  return BitmapPtr(FreeImage_ConvertFromRawBitsEx(FALSE, const_cast<BYTE*>(pixmap.Pixels()), FIT_BITMAP, pixmap.Width(),
                                                  pixmap.Height(), pixmap.Pitch(), 32, FI_RGBA_RED_MASK,
                                                  FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE));
}

// Copies a 32-bit bitmap made by WrapPixels or its resampling, row for row.
PixmapPtr FromWrappedBitmap(FIBITMAP* bitmap, bool has_alpha) {
  const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  PixmapPtr pixmap = TPixmap::Create(width, height, false);
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixmap->PixelAt(0, y), FreeImage_GetScanLine(bitmap, y), static_cast<size_t>(width) * 4);
  }
  pixmap->SetHasAlpha(has_alpha);
  return pixmap;
}

}  // namespace

// Pixel memory shared by a picture and its windows; goes back to the pool.
class PixelStore {
 public:
  explicit PixelStore(size_t bytes) : bytes_(Pool().Take(bytes, capacity_)) {}
  ~PixelStore() { Pool().Give(std::move(bytes_), capacity_); }
  uint8_t* data() { return bytes_.get(); }

 private:
  size_t capacity_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
};

TPixmap::~TPixmap() = default;

PixmapPtr TPixmap::Create(int width, int height, bool clear) {
  if (width < 1 || height < 1) {
    ProgramError("Pixmap size " + std::to_string(width) + "x" + std::to_string(height) + " is not valid");
  }
  const size_t bytes = static_cast<size_t>(RgbaBytes(width, height));
  PixmapPtr pixmap(new TPixmap);
  pixmap->store_ = std::make_shared<PixelStore>(bytes);
  pixmap->pixels_ = pixmap->store_->data();
  pixmap->width_ = width;
  pixmap->height_ = height;
  pixmap->pitch_ = width * kBytesPerPixel;
  if (clear) std::memset(pixmap->pixels_, 0, bytes);
  return pixmap;
}

PixmapPtr TPixmap::Window(int x, int y, int width, int height) {
  if (x < 0 || y < 0 || width < 1 || height < 1 || x > width_ - width || y > height_ - height) {
    ProgramError("Pixmap window " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                 std::to_string(height) + " lies outside the picture");
  }
  PixmapPtr window(new TPixmap);
  window->store_ = store_;
  window->pixels_ = PixelAt(x, y);
  window->width_ = width;
  window->height_ = height;
  window->pitch_ = pitch_;
  window->has_alpha_ = has_alpha_;
  return window;
}

PixmapPtr TPixmap::Copy() const {
  PixmapPtr copy = Create(width_, height_, false);
  for (int y = 0; y < height_; ++y) std::memcpy(copy->PixelAt(0, y), PixelAt(0, y), static_cast<size_t>(width_) * 4);
  copy->has_alpha_ = has_alpha_;
  return copy;
}

PixmapPtr TPixmap::Resized(int width, int height) const {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return Copy();
  const BitmapPtr wrapped = WrapPixels(*this);
  if (!wrapped) ProgramError("Out of memory while resizing a picture");
  const BitmapPtr scaled(FreeImage_Rescale(wrapped.get(), width, height, FILTER_BILINEAR));
  if (!scaled) ProgramError("Out of memory while resizing a picture");
  return FromWrappedBitmap(scaled.get(), has_alpha_);
}

PixmapPtr TPixmap::Halved() const {
  const int step_x = width_ > 1 ? 2 : 1;
  const int step_y = height_ > 1 ? 2 : 1;
  const int width = width_ / step_x;
  const int height = height_ / step_y;
  if (width * step_x != width_ || height * step_y != height_) return Resized(width, height);
  PixmapPtr half = Create(width, height, false);
  const int shift = (step_x == 2 ? 1 : 0) + (step_y == 2 ? 1 : 0);
  const int rounding = (1 << shift) >> 1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* top = PixelAt(0, y * step_y);
    const uint8_t* bottom = PixelAt(0, y * step_y + step_y - 1);
    uint8_t* out = half->PixelAt(0, y);
    for (int x = 0; x < width; ++x, top += 4 * step_x, bottom += 4 * step_x, out += 4) {
      for (int c = 0; c < 4; ++c) {
        int sum = top[c] + (step_x == 2 ? top[c + 4] : 0);
        if (step_y == 2) sum += bottom[c] + (step_x == 2 ? bottom[c + 4] : 0);
        out[c] = static_cast<uint8_t>((sum + rounding) >> shift);
      }
    }
  }
  half->has_alpha_ = has_alpha_;
  return half;
}

PixmapPtr TPixmap::Thumbnail(int max_side) const {
  const int longer = std::max(width_, height_);
  if (max_side < 1 || longer <= max_side) return Copy();
  const double ratio = static_cast<double>(max_side) / longer;
  const int width = std::max(1, static_cast<int>(width_ * ratio + 0.5));
  const int height = std::max(1, static_cast<int>(height_ * ratio + 0.5));
  return Resized(width, height);
}

void TPixmap::Paste(const TPixmap& source, int left, int top, int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  const int x0 = std::max(0, left);
  const int y0 = std::max(0, top);
  const int x1 = std::min(width_, left + source.Width());
  const int y1 = std::min(height_, top + source.Height());
  for (int y = y0; y < y1; ++y) {
    const uint8_t* in = source.PixelAt(x0 - left, y - top);
    uint8_t* out = PixelAt(x0, y);
    for (int x = x0; x < x1; ++x, in += 4, out += 4) {
      // Source weight in 0..65025 (alpha x factor), then "over".
      const int weight = in[3] * alpha;
      const int keep = 65025 - weight;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((in[c] * weight + out[c] * keep + 32512) / 65025);
      out[3] = static_cast<uint8_t>((weight * 255 + out[3] * keep + 32512) / 65025);
    }
  }
}

void TPixmap::MaskColour(uint8_t red, uint8_t green, uint8_t blue) {
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = PixelAt(0, y);
    for (int x = 0; x < width_; ++x, p += 4) {
      if (p[0] == red && p[1] == green && p[2] == blue) p[3] = 0;
    }
  }
}

void TPixmap::ComposeOverBlack() {
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = PixelAt(0, y);
    for (int x = 0; x < width_; ++x, p += 4) {
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
      p[3] = 255;
    }
  }
  has_alpha_ = false;
}

void TPixmap::Fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = PixelAt(0, y);
    for (int x = 0; x < width_; ++x, p += 4) {
      p[0] = red;
      p[1] = green;
      p[2] = blue;
      p[3] = alpha;
    }
  }
}

void SetPictureByteLimit(int64_t bytes) {
  g_picture_byte_limit = bytes;
}
int64_t PictureByteLimit() {
  return g_picture_byte_limit;
}

int64_t RgbaBytes(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  if (width > std::numeric_limits<int64_t>::max() / TPixmap::kBytesPerPixel / height) {
    return std::numeric_limits<int64_t>::max();
  }
  return width * height * TPixmap::kBytesPerPixel;
}

bool ProbePictureSize(const uint8_t* data, int64_t size, int& width, int& height) {
  switch (FormatOf(data, size)) {
    case FIF_BMP:
      return ProbeBmpSize(data, size, width, height);
    case FIF_PNG:
      return ProbePngSize(data, size, width, height);
    case FIF_JPEG:
      return ProbeJpegSize(data, size, width, height);
    default:
      return false;
  }
}

namespace {

// Whether the RGBA picture of that size takes at most limit bytes; a picture
// refused for its size is logged.
bool FitsBytes(int64_t width, int64_t height, int64_t limit) {
  if (RgbaBytes(width, height) <= limit) return true;
  PlatformLog("Picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is too large", 5);
  return false;
}

// The JPEG's bytes without its APP1 segments (EXIF, XMP): FreeImage's EXIF
// reader trusts the directory offsets and crashes on a damaged one, and the
// pixels need none of it (the orientation is read by our own walk).
std::vector<uint8_t> WithoutApp1(const uint8_t* data, int64_t size) {
  int64_t at = std::min<int64_t>(size, 2);  // past the start-of-image marker
  std::vector<uint8_t> kept(data, data + at);
  while (at + 4 <= size && data[at] == 0xFF && data[at + 1] != 0xDA && data[at + 1] != 0xD9) {
    const int64_t length = (int64_t{data[at + 2]} << 8) | data[at + 3];
    if (data[at + 1] == 0xFF || length < 2 || at + 2 + length > size) break;
    if (data[at + 1] != 0xE1) kept.insert(kept.end(), data + at, data + at + 2 + length);
    at += 2 + length;
  }
  kept.insert(kept.end(), data + at, data + size);
  return kept;
}

// A JPEG at its DCT scale, by libjpeg-turbo; FreeImage reads the colour models
// that decoder leaves (CMYK, YCCK), asked for the same scale.
PixmapPtr DecodeJpeg(const uint8_t* data, int64_t size, int width, int height, int size_hint) {
  const int denominator = JpegScaleDenominator(width, height, size_hint);
  const int64_t scaled_width = ReducedSide(width, denominator);
  const int64_t scaled_height = ReducedSide(height, denominator);
  if (!FitsBytes(scaled_width, scaled_height, PictureByteLimit())) return nullptr;
  // Toward a size, a JPEG that passes the cap even at its smallest scale (more
  // than two thousand million pixels) is refused rather than made that large.
  if (size_hint > 0 && !FitsBytes(scaled_width, scaled_height, kReducedDecodeByteCap)) return nullptr;
  bool other_colour_model = false;
  if (PixmapPtr picture = DecodeJpegRgba(data, size, denominator, other_colour_model)) return picture;
  // Damage stays damage: FreeImage's libjpeg would only meet it again.
  if (!other_colour_model) return nullptr;
  InstallFreeImageMessages();
  const int scaled_longer = std::max(width, height) / denominator;
  const int flags = size_hint > 0 ? std::min(scaled_longer, 0xFFFF) << 16 : 0;
  const std::vector<uint8_t> bytes = WithoutApp1(data, size);
  const MemoryPtr memory = OpenMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
  const BitmapPtr bitmap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags));
  if (!bitmap) return nullptr;
  return FromBitmap(bitmap.get());
}

}  // namespace

PixmapPtr DecodePixmap(const uint8_t* data, int64_t size, int size_hint) {
  int width = 0;
  int height = 0;
  if (!ProbePictureSize(data, size, width, height)) return nullptr;
  const FREE_IMAGE_FORMAT format = FormatOf(data, size);
  if (format == FIF_JPEG) return DecodeJpeg(data, size, width, height, size_hint);
  // BMP and PNG pictures declaring more than the limit are refused, however
  // small they are asked for.
  if (!FitsBytes(width, height, PictureByteLimit())) return nullptr;
  if (format == FIF_BMP) return DecodeBmp(data, size, size_hint);
  return DecodePng(data, size, size_hint);
}

PixmapPtr LoadPixmap(const std::string& address, int size_hint) {
  const auto stream = TStream::OpenRead(address);
  if (!stream) return nullptr;
  return LoadPixmapFromStream(*stream, stream->Remaining(), size_hint);
}

PixmapPtr LoadPixmapFromStream(TStream& stream, int64_t byte_count, int size_hint) {
  if (byte_count <= 0 || byte_count > stream.Remaining()) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(byte_count));
  if (!stream.TryReadBytes(bytes.data(), byte_count)) return nullptr;
  return DecodePixmap(bytes.data(), byte_count, size_hint);
}

namespace {

// A FreeImage bitmap of the picture: 32 bits with its alpha, or 24 bits of
// its colours alone.
BitmapPtr ToBitmap(const TPixmap& pixmap, bool with_alpha) {
  const int width = pixmap.Width();
  const int height = pixmap.Height();
  const int step = with_alpha ? 4 : 3;
  BitmapPtr bitmap(
      FreeImage_Allocate(width, height, step * 8, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  if (!bitmap) return nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = pixmap.PixelAt(0, y);
    uint8_t* out = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, in += 4, out += step) {
      out[FI_RGBA_RED] = in[0];
      out[FI_RGBA_GREEN] = in[1];
      out[FI_RGBA_BLUE] = in[2];
      if (with_alpha) out[FI_RGBA_ALPHA] = in[3];
    }
  }
  return bitmap;
}

std::vector<uint8_t> SaveToBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags) {
  const MemoryPtr memory(FreeImage_OpenMemory());
  if (!memory || !FreeImage_SaveToMemory(format, bitmap, memory.get(), flags)) return {};
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data) return {};
  return std::vector<uint8_t>(data, data + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const TPixmap& pixmap, int compression_level) {
  InstallFreeImageMessages();
  const BitmapPtr bitmap = ToBitmap(pixmap, true);
  if (!bitmap) return {};
  // zlib level 0 has its own flag; 1..9 are the flag value itself.
  const int level = std::clamp(compression_level, 0, 9);
  return SaveToBytes(bitmap.get(), FIF_PNG, level == 0 ? PNG_Z_NO_COMPRESSION : level);
}

std::vector<uint8_t> EncodeOpaque(const TPixmap& pixmap, int format, int flags) {
  InstallFreeImageMessages();
  const auto file_format = static_cast<FREE_IMAGE_FORMAT>(format);
  if (!FreeImage_FIFSupportsWriting(file_format) || !FreeImage_FIFSupportsExportBPP(file_format, 24)) return {};
  const BitmapPtr bitmap = ToBitmap(pixmap, false);
  if (!bitmap) return {};
  return SaveToBytes(bitmap.get(), file_format, flags);
}

bool SavePixmapPng(const TPixmap& pixmap, TStream& stream, int compression_level) {
  const std::vector<uint8_t> bytes = EncodePng(pixmap, compression_level);
  if (bytes.empty()) return false;
  return stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}
