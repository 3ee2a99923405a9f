// Pictures in memory: RGBA8888, top row first, with a pitch so that a window onto
// a larger picture shares its pixels; their pixel buffers come from a pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PixelStore;

class TPixmap {
 public:
  static constexpr int kBytesPerPixel = 4;

  // A new picture of the given size (each side at least 1); black and fully
  // transparent when `clear`, else with undefined pixels (to be overwritten).
  static std::shared_ptr<TPixmap> Create(int width, int height, bool clear = true);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes from one row to the next; a window keeps its parent's pitch.
  int Pitch() const { return pitch_; }
  int RowLength() const { return pitch_ / kBytesPerPixel; }
  uint8_t* Pixels() { return pixels_; }
  const uint8_t* Pixels() const { return pixels_; }
  uint8_t* PixelAt(int x, int y) { return pixels_ + static_cast<int64_t>(y) * pitch_ + x * kBytesPerPixel; }
  const uint8_t* PixelAt(int x, int y) const { return pixels_ + static_cast<int64_t>(y) * pitch_ + x * kBytesPerPixel; }
  // True when the picture it came from carried its own alpha (RGBA, BGRA or
  // alpha-only source); false for opaque sources such as JPEG.
  bool HasAlpha() const { return has_alpha_; }
  void SetHasAlpha(bool has_alpha) { has_alpha_ = has_alpha; }

  // A view of the rectangle that shares these pixels. The rectangle must lie
  // inside the picture: anything else is a program error.
  std::shared_ptr<TPixmap> Window(int x, int y, int width, int height);
  // A packed copy (pitch = width x 4).
  std::shared_ptr<TPixmap> Copy() const;
  // A resampled copy of the given size (bilinear filter; each side at least 1).
  // A picture with alpha has its colours weighted by alpha, so that no colour
  // its see-through pixels hide fringes its edges.
  std::shared_ptr<TPixmap> Resized(int width, int height) const;
  // A copy with each side above 1 halved, every pixel the average of the 2x2
  // (or 2x1) block it covers, colour weighted by alpha: the next mipmap level.
  // Odd sides use Resized.
  std::shared_ptr<TPixmap> Halved() const;
  // A resampled copy whose longer side is max_side, keeping the aspect ratio;
  // a copy when the picture is already that small.
  std::shared_ptr<TPixmap> Thumbnail(int max_side) const;

  // Draws source over this picture with its top-left corner at (left, top),
  // weighting each source pixel by its own alpha times alpha / 255; the part
  // outside this picture is cut off.
  void Paste(const TPixmap& source, int left, int top, int alpha = 255);
  // Every pixel of colour (r, g, b) becomes fully transparent.
  void MaskColour(uint8_t red, uint8_t green, uint8_t blue);
  // Draws every pixel over black by its own alpha: the picture becomes opaque
  // and shows none of the colour its alpha hid.
  void ComposeOverBlack();
  // Fills every pixel with one colour.
  void Fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

  ~TPixmap();
  TPixmap(const TPixmap&) = delete;
  TPixmap& operator=(const TPixmap&) = delete;

 private:
  TPixmap() = default;
  std::shared_ptr<PixelStore> store_;
  uint8_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  bool has_alpha_ = false;
};

using PixmapPtr = std::shared_ptr<TPixmap>;

// Bytes of an RGBA picture of the size (0 when a side is not positive); the
// largest int64 when the count would not fit, so a check against a limit
// refuses it rather than overflowing.
int64_t RgbaBytes(int64_t width, int64_t height);
