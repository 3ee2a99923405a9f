// Decoding toward a size: the whole factor a picture is reduced by while it is
// read, and the box filter that does it (each output pixel the average of an
// f x f cell of the picture; cells at the right and bottom edges average what
// they have), so a decode holds its output and a few rows, never the picture
// its file declares. Colour is averaged weighted by alpha, so a see-through
// pixel lends its cell none of the colour it hides; alpha is the plain mean,
// and a cell with no alpha at all keeps the plain mean of its colours.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/pictures/picture_limits.h"
#include "platform/pictures/pixmap.h"

// The factor for a size hint: the largest f for which the longer side divided
// by f (rounded down) is still at least size_hint (1 for a hint of 0 or less,
// or one at least the longer side), grown until the reduced picture, at
// pixel_bytes a pixel when f > 1 (4 when f is 1), fits kReducedDecodeByteCap.
int ReductionFactor(int64_t width, int64_t height, int size_hint, int64_t pixel_bytes = TPixmap::kBytesPerPixel);

// A side of the picture reduced by a factor (a started cell counts).
inline int64_t ReducedSide(int64_t side, int64_t factor) {
  return (side + factor - 1) / factor;
}

// Pixels of the cell (column, row) of a reduction: f x f, less at the edges.
int64_t CellPixels(int64_t width, int64_t height, int64_t factor, int64_t column, int64_t row);

// The rounded average of sums over one number of pixels, by a shift or a
// multiply in place of a division per channel (corrected to the exact quotient).
class CellAverage {
 public:
  explicit CellAverage(int64_t pixels)
      : pixels_(static_cast<uint64_t>(pixels)),
        half_(pixels_ / 2),
        shift_(std::has_single_bit(pixels_) ? std::countr_zero(pixels_) : -1),
        inverse_(1.0 / static_cast<double>(pixels)) {}
  uint8_t operator()(uint64_t sum) const {
    const uint64_t rounded = sum + half_;
    if (shift_ >= 0) return static_cast<uint8_t>(rounded >> shift_);
    auto quotient = static_cast<uint64_t>(static_cast<double>(rounded) * inverse_);
    if (quotient * pixels_ > rounded) {
      --quotient;
    } else if ((quotient + 1) * pixels_ <= rounded) {
      ++quotient;
    }
    return static_cast<uint8_t>(quotient);
  }

 private:
  uint64_t pixels_;
  uint64_t half_;
  int shift_;  // for a power of two, else -1
  double inverse_;
};

// The running sums of a cell: red, green, blue and alpha, and for each colour
// what alpha takes from it (picture_reduction.cpp).
constexpr int kCellSums = 7;

// Reduces a picture whose rows arrive one after the other, top-down or
// bottom-up, each in one or more pieces. Holds one band of running sums.
class RowReducer {
 public:
  // may_see_through false: every pixel is known to be opaque, and the cells
  // keep their plain sums alone.
  RowReducer(int64_t width, int64_t height, int factor, bool may_see_through);
  // Adds count RGBA pixels of row y starting at column x. Rows come in order
  // (every piece of a row before the next row); a band is written out once
  // its last row is in.
  void Add(int64_t y, int64_t x, int64_t count, const uint8_t* rgba);
  // The reduced picture; every row must have been added.
  const PixmapPtr& Picture() const { return picture_; }

 private:
  void Flush();

  int64_t width_;
  int64_t height_;
  int factor_;
  bool may_see_through_;
  PixmapPtr picture_;
  std::vector<uint64_t> sums_;  // kCellSums a cell of the open band
  int64_t band_ = -1;           // the open band, -1 for none
  int64_t rows_in_band_ = 0;
};

// Reduces a picture whose pixels arrive in any order (the passes of an
// interlaced picture): running sums of the whole reduced picture.
class GridReducer {
 public:
  // Bytes a reduced pixel costs while the sums are held (picture and sums).
  static constexpr int64_t kPixelBytes = TPixmap::kBytesPerPixel + kCellSums * sizeof(uint32_t);

  GridReducer(int64_t width, int64_t height, int factor);
  // Adds count pixels of row y at the columns first, first + step, and so on
  // (a row of one pass of an interlaced picture).
  void AddSpaced(int64_t y, int64_t first, int64_t step, int64_t count, const uint8_t* rgba);
  // The reduced picture, once every pixel is in.
  PixmapPtr Finish();

 private:
  int64_t width_;
  int64_t height_;
  int factor_;
  int64_t reduced_width_;
  PixmapPtr picture_;
  // kCellSums a reduced pixel; the wide sums only where a cell could pass 32 bits.
  std::vector<uint32_t> sums_;
  std::vector<uint64_t> wide_sums_;
};
