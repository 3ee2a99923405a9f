// Pictures decoded toward a size: the reduction factor and its byte cap, the
// box filter's averages, every BMP and PNG layout reduced as the test reduces
// the full picture itself, and records of a few bytes that declare enormous
// pictures, which come out small at once.
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_reduction.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bench/huge_records.h"
#include "platform/pictures/pixmap.h"
#include "support/bmp_file.h"
#include "support/pixel_compare.h"
#include "support/png_file.h"

namespace {

PixmapPtr Decode(const std::vector<uint8_t>& bytes, int size_hint = 0) {
  return DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()), size_hint);
}

uint32_t Mixed(int x, int y) {
  return (static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(y) * 0x85EBCA77u) >> 9;
}

// The picture reduced here, pixel by pixel: alpha the rounded average of its
// cell, and colour the rounded average weighted by alpha (the plain one where
// the cell has no alpha at all).
PixmapPtr Reduced(const TPixmap& full, int factor) {
  const int width = static_cast<int>(ReducedSide(full.Width(), factor));
  const int height = static_cast<int>(ReducedSide(full.Height(), factor));
  PixmapPtr out = TPixmap::Create(width, height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      uint64_t sums[4] = {};
      uint64_t weighted[3] = {};
      uint64_t pixels = 0;
      for (int y = row * factor; y < std::min(full.Height(), (row + 1) * factor); ++y) {
        for (int x = column * factor; x < std::min(full.Width(), (column + 1) * factor); ++x, ++pixels) {
          const uint8_t* p = full.PixelAt(x, y);
          for (int c = 0; c < 4; ++c) sums[c] += p[c];
          for (int c = 0; c < 3; ++c) weighted[c] += p[c] * p[3];
        }
      }
      uint8_t* out_pixel = out->PixelAt(column, row);
      for (int c = 0; c < 4; ++c) out_pixel[c] = static_cast<uint8_t>((sums[c] + pixels / 2) / pixels);
      if (sums[3] == 0) continue;
      for (int c = 0; c < 3; ++c) out_pixel[c] = static_cast<uint8_t>((weighted[c] + sums[3] / 2) / sums[3]);
    }
  }
  out->SetHasAlpha(full.HasAlpha());
  return out;
}

void ExpectSamePicture(const TPixmap& picture, const TPixmap& expected) {
  ExpectSamePixels(picture, expected);
  EXPECT_EQ(picture.HasAlpha(), expected.HasAlpha());
}

// --- the factor ----------------------------------------------------------------------

TEST(Reduction, TheFactorKeepsTheLongerSideAtTheHintWithinTheByteCap) {
  struct Case {
    int64_t width, height;
    int hint;
    int64_t pixel_bytes;
    int factor;
  };
  const Case cases[] = {
      {100, 50, 0, 4, 1},  // no hint: the whole picture
      {100, 50, 100, 4, 1},
      {100, 50, 500, 4, 1},  // asked at its size or larger
      {100, 50, 50, 4, 2},
      {100, 50, 33, 4, 3},
      {50, 100, 34, 4, 2},
      {11585, 11585, 64, 4, 181},
      {5120, 2880, 1821, 4, 2},
      // 65535 x 2047 asked at its own size is 536 MB whole: the cap makes it 32768 x 1024.
      {65535, 2047, 65535, 4, 2},
      // Running sums of an interlaced picture count too, but not when nothing is reduced.
      {8192, 4096, 4096, GridReducer::kPixelBytes, 3},
      {8192, 4096, 4096, 4, 2},
      {4096, 4096, 4096, GridReducer::kPixelBytes, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReductionFactor(c.width, c.height, c.hint, c.pixel_bytes), c.factor)
        << c.width << "x" << c.height << " toward " << c.hint;
  }
}

// --- the filter ------------------------------------------------------------------------

// A 5 x 3 grey picture whose levels are 10 x + 50 y, as an 8-bit grey PNG
// (plain or interlaced) and as an 8-bit BMP with a grey colour table.
std::vector<std::pair<std::string, std::vector<uint8_t>>> FiveByThree() {
  const auto level = [](int x, int y) { return static_cast<uint8_t>(10 * x + 50 * y); };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const bool interlaced : {false, true}) {
    PngFile png;
    png.width = 5;
    png.height = 3;
    png.colour_type = PNG_COLOR_TYPE_GRAY;
    png.interlaced = interlaced;
    png.row = [&level](int y, std::vector<uint8_t>& row) {
      for (int x = 0; x < 5; ++x) row[x] = level(x, y);
    };
    files.emplace_back(interlaced ? "interlaced PNG" : "PNG", png.Bytes());
  }
  BmpFile bmp;
  bmp.width = 5;
  bmp.height = 3;
  bmp.bits = 8;
  bmp.info_bytes = 40;
  for (uint32_t i = 0; i < 256; ++i) bmp.colours.push_back(i * 0x010101);
  for (int row = 2; row >= 0; --row) {  // bottom-up
    for (int x = 0; x < 8; ++x) bmp.pixels.push_back(x < 5 ? level(x, row) : 0);
  }
  files.emplace_back("BMP", bmp.Bytes());
  return files;
}

TEST(Reduction, EachPixelIsTheAverageOfItsCellAndEdgeCellsAverageWhatTheyHave) {
  for (const auto& [name, bytes] : FiveByThree()) {
    SCOPED_TRACE(name);
    const PixmapPtr picture = Decode(bytes, 2);  // 5 / 2: a factor of 2
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 3);
    ASSERT_EQ(picture->Height(), 2);
    const uint8_t expected[2][3] = {{30, 50, 65}, {105, 125, 140}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const uint8_t level = expected[y][x];
        EXPECT_EQ(At(*picture, x, y), (Rgba{level, level, level, 255})) << x << "," << y;
      }
    }
  }
  // A black and white checker averages to mid-grey, rounded up.
  PngFile checker;
  checker.width = 4;
  checker.height = 4;
  checker.colour_type = PNG_COLOR_TYPE_GRAY;
  checker.row = [](int y, std::vector<uint8_t>& row) {
    for (int x = 0; x < 4; ++x) row[x] = (x + y) % 2 ? 255 : 0;
  };
  const PixmapPtr grey = Decode(checker.Bytes(), 2);
  ASSERT_TRUE(grey);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(At(*grey, x, y), (Rgba{128, 128, 128, 255}));
  }
}

// Opaque red beside fully transparent green, reduced by 2: the cell is half
// transparent, and red, not the olive of red and green averaged. A cell with
// no alpha at all keeps the plain average of the colours it hides.
TEST(Reduction, ColourIsWeightedByAlpha) {
  const auto red_beside_green = [](int y, std::vector<uint8_t>& row) {
    for (int x = 0; x < 4; ++x) {
      const bool red = x % 2 == 0;
      const uint8_t pixel[4] = {static_cast<uint8_t>(red ? 255 : 0), static_cast<uint8_t>(red ? 0 : 255), 0,
                                static_cast<uint8_t>(red ? 255 : 0)};
      std::copy(pixel, pixel + 4, row.begin() + x * 4);
    }
    if (y == 1) {  // the second row's right cell: no alpha at all, blue and green
      for (int x = 2; x < 4; ++x) {
        const uint8_t pixel[4] = {0, static_cast<uint8_t>(x == 2 ? 255 : 0), static_cast<uint8_t>(x == 2 ? 0 : 255), 0};
        std::copy(pixel, pixel + 4, row.begin() + x * 4);
      }
    }
  };
  BmpFile bmp;
  bmp.width = 4;
  bmp.height = -4;  // top-down, as the PNG
  bmp.bits = 32;
  bmp.compression = 3;
  bmp.masks[0] = 0x000000FF;  // bytes in RGBA order
  bmp.masks[1] = 0x0000FF00;
  bmp.masks[2] = 0x00FF0000;
  bmp.masks[3] = 0xFF000000;
  std::vector<uint8_t> row(16);
  for (int y = 0; y < 4; ++y) {
    red_beside_green(y % 2, row);
    bmp.pixels.insert(bmp.pixels.end(), row.begin(), row.end());
  }
  for (const bool interlaced : {false, true}) {
    PngFile png;
    png.width = 4;
    png.height = 4;
    png.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    png.interlaced = interlaced;
    png.row = [&](int y, std::vector<uint8_t>& out) { red_beside_green(y % 2, out); };
    for (const auto& [name, bytes] :
         {std::pair{interlaced ? "interlaced PNG" : "PNG", png.Bytes()}, std::pair{"BMP", bmp.Bytes()}}) {
      SCOPED_TRACE(name);
      const PixmapPtr picture = Decode(bytes, 2);
      ASSERT_TRUE(picture);
      ASSERT_EQ(picture->Width(), 2);
      EXPECT_EQ(At(*picture, 0, 0), (Rgba{255, 0, 0, 128}));
      // One opaque red pixel and three clear ones (green, green and blue).
      EXPECT_EQ(At(*picture, 1, 0), (Rgba{255, 0, 0, 64}));
      EXPECT_TRUE(picture->HasAlpha());
    }
  }
  // A 4 x 2 picture of opaque red beside clear green, and a fully clear cell.
  PngFile plain;
  plain.width = 4;
  plain.height = 2;
  plain.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  plain.row = [](int y, std::vector<uint8_t>& out) {
    for (int x = 0; x < 4; ++x) {
      const bool red = x < 2 ? (x + y) % 2 == 0 : false;
      const uint8_t pixel[4] = {static_cast<uint8_t>(red ? 255 : 0), static_cast<uint8_t>(red || x >= 2 ? 0 : 255),
                                static_cast<uint8_t>(x >= 2 && y == 0 ? 255 : 0), static_cast<uint8_t>(red ? 255 : 0)};
      std::copy(pixel, pixel + 4, out.begin() + x * 4);
    }
  };
  const PixmapPtr picture = Decode(plain.Bytes(), 2);
  ASSERT_TRUE(picture);
  EXPECT_EQ(At(*picture, 0, 0), (Rgba{255, 0, 0, 128}));
  EXPECT_EQ(At(*picture, 1, 0), (Rgba{0, 0, 128, 0}));
}

// --- every layout, against the full picture reduced here ------------------------------

// A run-length coded stream for a width x height picture, bottom row first:
// runs (of two indices taking turns, for 4 bits), absolute stretches with
// their padding, moves right and up, rows ended early, and an end mark a few
// rows before the top, so every kind of pixel the stream leaves out occurs.
std::vector<uint8_t> BusyStream(int bits, int width, int height) {
  std::vector<uint8_t> stream;
  uint32_t seed = 99;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  const int colours = bits == 8 ? 40 : 16;
  const auto index_byte = [&] {
    return static_cast<uint8_t>(bits == 8 ? next(colours) : next(colours) << 4 | next(colours));
  };
  for (int y = 0; y < height - 3; ++y) {
    int x = 0;
    while (x < width) {
      const uint32_t kind = next(10);
      if (kind < 5) {  // a run, sometimes past the right edge
        const int count = 1 + static_cast<int>(next(12));
        stream.insert(stream.end(), {static_cast<uint8_t>(count), index_byte()});
        x += count;
      } else if (kind < 8) {  // absolute indices
        const int count = 3 + static_cast<int>(next(5));
        if (x + count > width) break;
        stream.insert(stream.end(), {0, static_cast<uint8_t>(count)});
        const int bytes = bits == 8 ? count : (count + 1) / 2;
        for (int i = 0; i < bytes + bytes % 2; ++i) stream.push_back(index_byte());
        x += count;
      } else if (kind == 8 && x + 3 <= width) {  // move right
        stream.insert(stream.end(), {0, 2, 3, 0});
        x += 3;
      } else {
        break;  // the rest of the row keeps colour 0
      }
    }
    stream.insert(stream.end(), {0, 0});
  }
  stream.insert(stream.end(), {0, 1});
  return stream;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Layouts() {
  const int width = 37;
  const int height = 23;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const int bits : {1, 8, 24, 32}) {
    BmpFile bmp;
    bmp.width = width;
    bmp.height = bits == 8 ? -height : height;  // one top-down
    bmp.bits = bits;
    bmp.info_bytes = 40;
    if (bits <= 8) {
      for (int i = 0; i < (1 << bits); ++i) bmp.colours.push_back(Mixed(i, 5) & 0xFFFFFF);
    }
    const int row_bytes = (width * bits + 31) / 32 * 4;
    for (int row = 0; row < height; ++row) {
      for (int i = 0; i < row_bytes; ++i) bmp.pixels.push_back(static_cast<uint8_t>(Mixed(i, row)));
    }
    files.emplace_back("BMP, " + std::to_string(bits) + " bits", bmp.Bytes());
  }
  for (const int bits : {4, 8}) {
    BmpFile rle;
    rle.width = width;
    rle.height = height;
    rle.bits = bits;
    rle.info_bytes = 40;
    rle.compression = bits == 8 ? 1 : 2;
    for (int i = 0; i < (bits == 8 ? 40 : 16); ++i) rle.colours.push_back(Mixed(i, 9) & 0xFFFFFF);
    rle.pixels = BusyStream(bits, width, height);
    files.emplace_back("BMP, " + std::to_string(bits) + " bits run-length coded", rle.Bytes());
  }
  for (const bool interlaced : {false, true}) {
    for (const auto& [colour_type, depth] :
         {std::pair{PNG_COLOR_TYPE_RGB_ALPHA, 8}, std::pair{PNG_COLOR_TYPE_PALETTE, 2},
          std::pair{PNG_COLOR_TYPE_GRAY_ALPHA, 16}}) {
      PngFile png;
      png.width = width;
      png.height = height;
      png.colour_type = colour_type;
      png.bit_depth = depth;
      png.interlaced = interlaced;
      if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 4; ++i) {
          png.palette.push_back({static_cast<png_byte>(Mixed(i, 1)), static_cast<png_byte>(i * 60), 200});
        }
        png.transparent = {255, 90};
      }
      png.row = [](int y, std::vector<uint8_t>& row) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(Mixed(static_cast<int>(i), y));
      };
      files.emplace_back("PNG, colour type " + std::to_string(colour_type) + ", " + std::to_string(depth) + " bits" +
                             (interlaced ? ", interlaced" : ""),
                         png.Bytes());
    }
  }
  return files;
}

TEST(Reduction, EveryLayoutReducesToTheAveragesOfItsFullPicture) {
  for (const auto& [name, bytes] : Layouts()) {
    const PixmapPtr full = Decode(bytes);
    ASSERT_TRUE(full) << name;
    // Factors 2, 3, 5 and one larger than the picture.
    for (const int hint : {18, 12, 7, 1}) {
      SCOPED_TRACE(name + ", toward " + std::to_string(hint));
      const int factor = ReductionFactor(full->Width(), full->Height(), hint);
      const PixmapPtr picture = Decode(bytes, hint);
      ASSERT_TRUE(picture);
      ExpectSamePicture(*picture, *Reduced(*full, factor));
    }
  }
}

// --- records of a few bytes that declare enormous pictures ----------------------------

// The colour of entry i of the records' colour tables.
Rgba TableColour(int i) {
  const uint32_t colour = static_cast<uint32_t>(i * 0x010203) ^ 0x406080;
  return {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour), 255};
}

void ExpectEveryPixel(const TPixmap& picture, const Rgba& colour) {
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) ASSERT_EQ(At(picture, x, y), colour) << x << "," << y;
  }
}

TEST(Reduction, RecordsDeclaringEnormousPicturesComeOutSmall) {
  // 11585 x 11585 toward 64: a factor of 181, the last cell a pixel wide.
  for (const int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    const PixmapPtr picture = Decode(RunLengthBmp(bits, 11585, 11585, {0, 1}), 64);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 65);
    EXPECT_EQ(picture->Height(), 65);
    ExpectEveryPixel(*picture, TableColour(0));
    EXPECT_FALSE(picture->HasAlpha());
  }
  const PixmapPtr white = Decode(OneBitPng(11585, 0xFF), 64);
  ASSERT_TRUE(white);
  EXPECT_EQ(white->Width(), 65);
  EXPECT_EQ(white->Height(), 65);
  ExpectEveryPixel(*white, Rgba{255, 255, 255, 255});
  EXPECT_FALSE(white->HasAlpha());
}

// 16384 x 8000 toward 64: cells of 256 x 256 (the bottom band 64 rows high).
// Each row holds three runs of 255 pixels from its left edge, colours 3 y,
// 3 y + 1 and 3 y + 2 (y counted from the bottom row, modulo 256), and colour 0
// after them.
TEST(Reduction, BusyRunsAverageTheirColoursIntoTheirCells) {
  constexpr int kWidth = 16384;
  constexpr int kHeight = 8000;
  const PixmapPtr picture = Decode(RunLengthBmp(8, kWidth, kHeight, BusyRuns(kHeight)), 64);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Width(), 64);
  ASSERT_EQ(picture->Height(), 32);
  const auto colour = [](int x, int top_row) {
    const int y = kHeight - 1 - top_row;
    return x < 3 * 255 ? TableColour((y * 3 + x / 255) & 255) : TableColour(0);
  };
  const auto cell = [&](int column, int row) {
    uint64_t sums[3] = {};
    uint64_t pixels = 0;
    for (int y = row * 256; y < std::min(kHeight, row * 256 + 256); ++y) {
      for (int x = column * 256; x < column * 256 + 256; ++x, ++pixels) {
        const Rgba c = colour(x, y);
        for (int i = 0; i < 3; ++i) sums[i] += c[i];
      }
    }
    Rgba average{255, 255, 255, 255};
    for (int i = 0; i < 3; ++i) average[i] = static_cast<uint8_t>((sums[i] + pixels / 2) / pixels);
    return average;
  };
  for (const auto& [column, row] : {std::pair{0, 0}, std::pair{1, 7}, std::pair{2, 31}, std::pair{3, 12}}) {
    EXPECT_EQ(At(*picture, column, row), cell(column, row)) << column << "," << row;
  }
  for (int x = 3; x < 64; ++x) EXPECT_EQ(At(*picture, x, 20), TableColour(0)) << x;
}

}  // namespace
