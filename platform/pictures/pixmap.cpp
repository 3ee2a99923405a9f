// RGBA pictures: a pool of pixel buffers (uploads would otherwise allocate a
// fresh multi-megabyte block per picture), windows, resampling through
// FreeImage, alpha paste.
#include "platform/pictures/pixmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/core/program_error.h"
#include "platform/pictures/free_image_bitmaps.h"

namespace {

// Buffers of at least this size go back to the pool when a picture dies.
constexpr size_t kPoolMinimumBytes = size_t{256} * 1024;
constexpr size_t kPoolMaximumBuffers = 6;
constexpr size_t kPoolMaximumBytes = size_t{192} * 1024 * 1024;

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

// Halves the rows of source into half, each pixel the average of a block of
// Count pixels (1, 2 or 4: step_x and step_y are 2 or 1, as the sides allow):
// alpha the mean, colour the mean weighted by alpha, so a see-through pixel
// lends none of the colour it hides. A block with no alpha at all keeps the
// plain mean of its colours, as an opaque one does.
template <int Count>
void HalveRows(const TPixmap& source, int step_x, int step_y, TPixmap& half) {
  constexpr int kShift = Count == 4 ? 2 : Count == 2 ? 1 : 0;
  constexpr int kRounding = Count >> 1;
  // The block's other pixels from its top-left one: a row of two, a column of
  // two, or 2 x 2.
  const int64_t down = source.Pitch() * static_cast<int64_t>(step_y - 1);
  const int64_t second = step_x == 2 ? 4 : down;
  for (int y = 0; y < half.Height(); ++y) {
    const uint8_t* in = source.PixelAt(0, y * step_y);
    uint8_t* out = half.PixelAt(0, y);
    for (int x = 0; x < half.Width(); ++x, in += 4 * step_x, out += 4) {
      const uint8_t* p0 = in;
      const uint8_t* p1 = in + second;
      const uint8_t* p2 = in + down;
      const uint8_t* p3 = in + down + 4;
      // The sum of channel c over the block, each pixel's value weighed by w(pixel).
      const auto sum = [&](int c, auto w) {
        int total = p0[c] * w(p0);
        if constexpr (Count >= 2) total += p1[c] * w(p1);
        if constexpr (Count == 4) total += p2[c] * w(p2) + p3[c] * w(p3);
        return total;
      };
      const auto plain = [](const uint8_t*) { return 1; };
      const auto by_alpha = [](const uint8_t* p) { return static_cast<int>(p[3]); };
      const int alpha = sum(3, plain);
      out[3] = static_cast<uint8_t>((alpha + kRounding) >> kShift);
      if (alpha == 0 || alpha == 255 * Count) {
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum(c, plain) + kRounding) >> kShift);
      } else {
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum(c, by_alpha) + alpha / 2) / alpha);
      }
    }
  }
}

// The colours of resized, a bilinear resampling of source, made again with
// each source pixel weighted by its alpha (premultiplied colours), so a
// see-through pixel lends its neighbours none of the colour it hides. Where the
// resampled alpha is 0 the plain colours stay.
void WeighColoursByAlpha(const TPixmap& source, TPixmap& resized) {
  const PixmapPtr premultiplied = TPixmap::Create(source.Width(), source.Height(), false);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.PixelAt(0, y);
    uint8_t* out = premultiplied->PixelAt(0, y);
    for (int x = 0; x < source.Width(); ++x, in += 4, out += 4) {
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((in[c] * in[3] + 127) / 255);
      out[3] = in[3];
    }
  }
  const BitmapPtr wrapped = WrapPixels(*premultiplied);
  if (!wrapped) ProgramError("Out of memory while resizing a picture");
  const BitmapPtr scaled(FreeImage_Rescale(wrapped.get(), resized.Width(), resized.Height(), FILTER_BILINEAR));
  if (!scaled) ProgramError("Out of memory while resizing a picture");
  for (int y = 0; y < resized.Height(); ++y) {
    const uint8_t* in = FreeImage_GetScanLine(scaled.get(), y);
    uint8_t* out = resized.PixelAt(0, y);
    for (int x = 0; x < resized.Width(); ++x, in += 4, out += 4) {
      const int alpha = in[3];
      if (alpha == 0) continue;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::min(255, (in[c] * 255 + alpha / 2) / alpha));
    }
  }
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
  PixmapPtr resized = FromWrappedBitmap(scaled.get(), has_alpha_);
  if (has_alpha_) WeighColoursByAlpha(*this, *resized);
  return resized;
}

PixmapPtr TPixmap::Halved() const {
  const int step_x = width_ > 1 ? 2 : 1;
  const int step_y = height_ > 1 ? 2 : 1;
  const int width = width_ / step_x;
  const int height = height_ / step_y;
  if (width * step_x != width_ || height * step_y != height_) return Resized(width, height);
  PixmapPtr half = Create(width, height, false);
  const int count = step_x * step_y;
  if (count == 4) {
    HalveRows<4>(*this, step_x, step_y, *half);
  } else if (count == 2) {
    HalveRows<2>(*this, step_x, step_y, *half);
  } else {
    HalveRows<1>(*this, step_x, step_y, *half);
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

int64_t RgbaBytes(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return 0;
  if (width > std::numeric_limits<int64_t>::max() / TPixmap::kBytesPerPixel / height) {
    return std::numeric_limits<int64_t>::max();
  }
  return width * height * TPixmap::kBytesPerPixel;
}
