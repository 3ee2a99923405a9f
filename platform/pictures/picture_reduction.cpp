// The reduction factor and the box filters that apply it while a picture is
// read: row by row for pictures stored that way, cell by cell for interlaced ones.
#include "platform/pictures/picture_reduction.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/pictures/picture_limits.h"

namespace {

// A cell of f x f pixels of 255 x 255 (a colour weighted by its alpha) sums
// past 32 bits beyond this factor.
constexpr int kLargestNarrowFactor = 256;

// Where each kind of sum of a cell lies among its kCellSums: red, green, blue
// and alpha plain, then for each colour what alpha takes from it, the sum of
// colour x (alpha - 255). That is 0 for an opaque pixel, so an opaque picture
// costs the plain sums alone; the colour weighted by alpha is 255 times the
// plain sum plus it (kept modulo the sums' width, which holds the weighted sum).
constexpr int kPlain = 0;
constexpr int kAlpha = 3;
constexpr int kTaken = 4;

int64_t ReducedBytes(int64_t width, int64_t height, int64_t factor, int64_t pixel_bytes) {
  return ReducedSide(width, factor) * ReducedSide(height, factor) *
         (factor == 1 ? TPixmap::kBytesPerPixel : pixel_bytes);
}

// Sums the count RGBA pixels at rgba into sums (one a channel). Two channels
// share a 32-bit word in 16-bit lanes, which hold 257 pixels of 255 each, so
// the words are emptied into the sums every 256 pixels. A pixel read as a word
// has red in its low byte on a little-endian machine, the only kind built for.
void SumPixels(const uint8_t* rgba, int64_t count, uint64_t* sums) {
  static_assert(std::endian::native == std::endian::little, "the lanes take red and blue from a word's even bytes");
  constexpr int64_t kLanePixels = 256;
  while (count > 0) {
    const int64_t run = std::min(count, kLanePixels);
    uint32_t low = 0;   // red and blue
    uint32_t high = 0;  // green and alpha
    for (int64_t i = 0; i < run; ++i, rgba += 4) {
      uint32_t word;
      std::memcpy(&word, rgba, 4);
      low += word & 0x00FF00FFu;
      high += (word >> 8) & 0x00FF00FFu;
    }
    sums[0] += low & 0xFFFF;
    sums[2] += low >> 16;
    sums[1] += high & 0xFFFF;
    sums[3] += high >> 16;
    count -= run;
  }
}

// Adds what alpha takes from the colours of the count RGBA pixels at rgba.
void SumTaken(const uint8_t* rgba, int64_t count, uint64_t* taken) {
  int64_t red = 0;
  int64_t green = 0;
  int64_t blue = 0;
  for (; count > 0; --count, rgba += 4) {
    const int lost = rgba[3] - 255;
    red += rgba[0] * lost;
    green += rgba[1] * lost;
    blue += rgba[2] * lost;
  }
  taken[0] += static_cast<uint64_t>(red);
  taken[1] += static_cast<uint64_t>(green);
  taken[2] += static_cast<uint64_t>(blue);
}

// Adds count RGBA pixels to the kCellSums of a cell: the plain sums a word at
// a time, and what alpha takes only where some pixel is not opaque (all of
// each colour where every pixel is clear).
void AddToCell(const uint8_t* rgba, int64_t count, uint64_t* sums) {
  const uint64_t before[4] = {sums[0], sums[1], sums[2], sums[3]};
  SumPixels(rgba, count, sums + kPlain);
  const uint64_t alpha = sums[kAlpha] - before[kAlpha];
  if (alpha == static_cast<uint64_t>(count) * 255) return;
  if (alpha != 0) {
    SumTaken(rgba, count, sums + kTaken);
    return;
  }
  for (int c = 0; c < 3; ++c) sums[kTaken + c] -= (sums[kPlain + c] - before[kPlain + c]) * 255;
}

// Writes the pixel of a cell from its sums over pixels and tells whether some
// of them are see-through: alpha the mean, colour the mean weighted by alpha.
// An opaque cell's weighted mean is its plain mean, and a cell with no alpha
// at all keeps the plain mean of the colours it hides.
template <typename Sum>
bool WriteCell(const Sum* sums, int64_t pixels, const CellAverage& average, uint8_t* out) {
  for (int c = 0; c < 4; ++c) out[kPlain + c] = average(sums[kPlain + c]);
  const uint64_t alpha = sums[kAlpha];
  if (alpha == static_cast<uint64_t>(pixels) * 255) return false;
  for (int c = 0; c < 3 && alpha != 0; ++c) {
    const auto weighted = static_cast<Sum>(Sum{255} * sums[kPlain + c] + sums[kTaken + c]);
    out[c] = static_cast<uint8_t>((weighted + alpha / 2) / alpha);
  }
  return true;
}

// Adds one RGBA pixel to the kCellSums of a cell.
template <typename Sum>
void AddPixel(const uint8_t* rgba, Sum* sums) {
  const int lost = rgba[3] - 255;
  for (int c = 0; c < 3; ++c) {
    sums[kPlain + c] += rgba[c];
    sums[kTaken + c] += static_cast<Sum>(rgba[c] * lost);
  }
  sums[kAlpha] += rgba[3];
}

// Adds count pixels at the columns first, first + step, ... to the cells of
// a row of cells; the cell and the place in it follow the columns without a
// division each.
template <typename Sum>
void AddSpacedPixels(Sum* row_sums, int64_t first, int64_t step, int64_t factor, int64_t count, const uint8_t* rgba) {
  Sum* cell_sums = row_sums + (first / factor) * kCellSums;
  int64_t within = first % factor;
  for (; count > 0; --count, rgba += 4) {
    AddPixel(rgba, cell_sums);
    for (within += step; within >= factor; within -= factor) cell_sums += kCellSums;
  }
}

}  // namespace

int ReductionFactor(int64_t width, int64_t height, int size_hint, int64_t pixel_bytes) {
  if (size_hint <= 0 || width < 1 || height < 1) return 1;
  const int64_t longer = std::max(width, height);
  int64_t factor = std::max<int64_t>(1, longer / size_hint);
  // Each step shrinks the picture; a factor of the longer side leaves one pixel.
  while (factor < longer && ReducedBytes(width, height, factor, pixel_bytes) > kReducedDecodeByteCap) ++factor;
  return static_cast<int>(std::min<int64_t>(factor, INT32_MAX));
}

int64_t CellPixels(int64_t width, int64_t height, int64_t factor, int64_t column, int64_t row) {
  return std::min(factor, width - column * factor) * std::min(factor, height - row * factor);
}

// --- rows ------------------------------------------------------------------------

RowReducer::RowReducer(int64_t width, int64_t height, int factor, bool may_see_through)
    : width_(width),
      height_(height),
      factor_(factor),
      may_see_through_(may_see_through),
      picture_(TPixmap::Create(static_cast<int>(ReducedSide(width, factor)),
                               static_cast<int>(ReducedSide(height, factor)), false)) {
  if (factor_ > 1) sums_.assign(static_cast<size_t>(picture_->Width()) * kCellSums, 0);
}

void RowReducer::Add(int64_t y, int64_t x, int64_t count, const uint8_t* rgba) {
  if (factor_ == 1) {
    std::memcpy(picture_->PixelAt(static_cast<int>(x), static_cast<int>(y)), rgba, static_cast<size_t>(count) * 4);
    return;
  }
  const int64_t band = y / factor_;
  if (band != band_) {
    if (band_ >= 0) Flush();
    band_ = band;
    rows_in_band_ = 0;
  }
  if (x == 0) ++rows_in_band_;
  const int64_t end = x + count;
  uint64_t* cell_sums = &sums_[static_cast<size_t>(x / factor_) * kCellSums];
  for (int64_t stop = std::min(end, (x / factor_ + 1) * factor_); x < end; stop = std::min(end, stop + factor_)) {
    if (may_see_through_) {
      AddToCell(rgba, stop - x, cell_sums);
    } else {
      SumPixels(rgba, stop - x, cell_sums + kPlain);
    }
    rgba += (stop - x) * 4;
    cell_sums += kCellSums;
    x = stop;
  }
  const int64_t band_rows = std::min<int64_t>(factor_, height_ - band_ * factor_);
  if (end == width_ && rows_in_band_ == band_rows) {
    Flush();
    band_ = -1;
  }
}

void RowReducer::Flush() {
  uint8_t* out = picture_->PixelAt(0, static_cast<int>(band_));
  const int64_t cells = picture_->Width();
  // Every cell but the last is as wide as the factor.
  const int64_t inner_pixels = CellPixels(width_, height_, factor_, 0, band_);
  const int64_t last_pixels = CellPixels(width_, height_, factor_, cells - 1, band_);
  const CellAverage inner(inner_pixels);
  const CellAverage last(last_pixels);
  for (int64_t cell = 0; cell < cells; ++cell, out += 4) {
    const bool is_last = cell + 1 == cells;
    uint64_t* cell_sums = &sums_[static_cast<size_t>(cell) * kCellSums];
    const CellAverage& average = is_last ? last : inner;
    if (!may_see_through_) {
      for (int c = 0; c < 4; ++c) out[c] = average(cell_sums[kPlain + c]);
      std::fill_n(cell_sums, kTaken, 0);
      continue;
    }
    const bool see_through = WriteCell(cell_sums, is_last ? last_pixels : inner_pixels, average, out);
    // What alpha takes stays 0 where every pixel was opaque.
    std::fill_n(cell_sums, see_through ? kCellSums : kTaken, 0);
  }
}

// --- cells -----------------------------------------------------------------------

GridReducer::GridReducer(int64_t width, int64_t height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      reduced_width_(ReducedSide(width, factor)),
      picture_(
          TPixmap::Create(static_cast<int>(reduced_width_), static_cast<int>(ReducedSide(height, factor)), false)) {
  const auto sums = static_cast<size_t>(picture_->Width()) * static_cast<size_t>(picture_->Height()) * kCellSums;
  if (factor_ > kLargestNarrowFactor) {
    wide_sums_.assign(sums, 0);
  } else if (factor_ > 1) {
    sums_.assign(sums, 0);
  }
}

void GridReducer::AddSpaced(int64_t y, int64_t first, int64_t step, int64_t count, const uint8_t* rgba) {
  if (factor_ == 1) {
    uint8_t* out = picture_->PixelAt(static_cast<int>(first), static_cast<int>(y));
    for (; count > 0; --count, rgba += 4, out += step * 4) std::memcpy(out, rgba, 4);
    return;
  }
  const size_t row = static_cast<size_t>((y / factor_) * reduced_width_) * kCellSums;
  if (sums_.empty()) {
    AddSpacedPixels(&wide_sums_[row], first, step, factor_, count, rgba);
  } else {
    AddSpacedPixels(&sums_[row], first, step, factor_, count, rgba);
  }
}

PixmapPtr GridReducer::Finish() {
  if (factor_ == 1) return picture_;
  for (int64_t row = 0; row < picture_->Height(); ++row) {
    uint8_t* out = picture_->PixelAt(0, static_cast<int>(row));
    const int64_t inner_pixels = CellPixels(width_, height_, factor_, 0, row);
    const int64_t last_pixels = CellPixels(width_, height_, factor_, reduced_width_ - 1, row);
    const CellAverage inner(inner_pixels);
    const CellAverage last(last_pixels);
    for (int64_t cell = 0; cell < reduced_width_; ++cell, out += 4) {
      const bool is_last = cell + 1 == reduced_width_;
      const int64_t pixels = is_last ? last_pixels : inner_pixels;
      const size_t at = static_cast<size_t>(row * reduced_width_ + cell) * kCellSums;
      if (sums_.empty()) {
        WriteCell(&wide_sums_[at], pixels, is_last ? last : inner, out);
      } else {
        WriteCell(&sums_[at], pixels, is_last ? last : inner, out);
      }
    }
  }
  return picture_;
}
