// BMP files of every header version, read through the decoder the player and
// the packer share: the pixels FreeImage made of the classic and core headers
// where it read them right, every layout of the later headers, and damaged
// files refused before a picture is made for them.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"
#include "support/bmp_file.h"
#include "support/freeimage_reading.h"
#include "support/pixel_compare.h"

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

PixmapPtr Decode(const std::vector<uint8_t>& bytes) {
  return DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// --- the classic and core headers against FreeImage ---------------------------

// Rows as the file stores them, each padded to four bytes: value(x, row) is the
// pixel's index or its bytes read as a little-endian number.
std::vector<uint8_t> Rows(int width, int rows, int bits, const std::function<uint32_t(int, int)>& value) {
  std::vector<uint8_t> out;
  for (int row = 0; row < rows; ++row) {
    std::vector<uint8_t> line(static_cast<size_t>((width * bits + 31) / 32 * 4), 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = value(x, row);
      if (bits < 8) {
        line[x * bits / 8] |= static_cast<uint8_t>(v << (8 - bits - x * bits % 8));
      } else {
        for (int b = 0; b < bits / 8; ++b) line[x * bits / 8 + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

uint32_t Mixed(int x, int row) {
  return static_cast<uint32_t>(x * 0x9E3779B1u + row * 0x85EBCA77u) >> 3;
}

std::vector<uint32_t> Colours(int count) {
  std::vector<uint32_t> colours;
  for (int i = 0; i < count; ++i) colours.push_back(Mixed(i, 7) & 0xFFFFFF);
  return colours;
}

// A 5 x 3 picture (odd rows need padding) with the given header and bits.
BmpFile Classic(int bits, uint32_t info_bytes = 40, int height = 3) {
  BmpFile bmp;
  bmp.width = 5;
  bmp.height = height;
  bmp.bits = bits;
  bmp.info_bytes = info_bytes;
  return bmp;
}

BmpFile Indexed(int bits, int colour_count, uint32_t info_bytes = 40) {
  BmpFile bmp = Classic(bits, info_bytes);
  bmp.colours = Colours(colour_count);
  bmp.pixels = Rows(5, 3, bits, [colour_count](int x, int row) { return Mixed(x, row) % colour_count; });
  return bmp;
}

BmpFile Direct(int bits, uint32_t info_bytes = 40, uint32_t alpha = 0) {
  BmpFile bmp = Classic(bits, info_bytes);
  bmp.pixels = Rows(5, 3, bits, [alpha](int x, int row) { return Mixed(x, row) | alpha; });
  return bmp;
}

BmpFile RunLength(int bits, int width, int height, std::vector<uint8_t> stream) {
  BmpFile bmp = Classic(bits);
  bmp.width = width;
  bmp.height = height;
  bmp.compression = bits == 8 ? 1 : 2;
  bmp.colours = Colours(bits == 8 ? 40 : 16);
  bmp.pixels = std::move(stream);
  return bmp;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ClassicKinds() {
  BmpFile top_down = Direct(24);
  top_down.height = -3;
  BmpFile indexed_top_down = Indexed(8, 40);
  indexed_top_down.height = -3;
  BmpFile masked_565 = Direct(16);
  masked_565.compression = 3;
  masked_565.masks[0] = 0xF800;
  masked_565.masks[1] = 0x07E0;
  masked_565.masks[2] = 0x001F;
  BmpFile masked_32 = Direct(32);
  masked_32.compression = 3;
  masked_32.masks[0] = 0xFF0000;
  masked_32.masks[1] = 0xFF00;
  masked_32.masks[2] = 0xFF;
  std::vector<uint8_t> unpadded_last_row = Direct(24).Bytes();
  unpadded_last_row.pop_back();
  // Rows bottom-up: a run and an odd absolute run with its pad, end of row, a
  // run, a move right and up, a run, end of picture; the pixels left out keep
  // colour 0.
  const std::vector<uint8_t> rle8 = {2, 9, 0, 3, 30, 31, 32, 0, 0, 0, 1, 33, 0, 2, 1, 1, 2, 20, 0, 1};
  const std::vector<uint8_t> rle4 = {5, 0x4B, 0, 0, 0, 3, 0xC1, 0xD0, 2, 0x77, 0, 1};
  return {
      {"1 bit", Indexed(1, 2).Bytes()},
      {"1 bit, core header", Indexed(1, 2, 12).Bytes()},
      {"4 bits, 11 colours", Indexed(4, 11).Bytes()},
      {"8 bits, 40 colours", Indexed(8, 40).Bytes()},
      {"8 bits, core header", Indexed(8, 40, 12).Bytes()},
      {"8 bits, top-down", indexed_top_down.Bytes()},
      {"8 bits run-length coded", RunLength(8, 5, 3, rle8).Bytes()},
      {"4 bits run-length coded", RunLength(4, 5, 3, rle4).Bytes()},
      {"run-length coded, an end mark alone", RunLength(8, 300, 200, {0, 1}).Bytes()},
      {"16 bits 5-5-5", Direct(16).Bytes()},
      {"16 bits 5-6-5 masks", masked_565.Bytes()},
      {"16 bits, core header", Direct(16, 12).Bytes()},
      {"24 bits", Direct(24).Bytes()},
      {"24 bits, top-down", top_down.Bytes()},
      {"24 bits, core header", Direct(24, 12).Bytes()},
      {"24 bits, last row without its padding", unpadded_last_row},
      {"32 bits, alpha in the free byte", Direct(32).Bytes()},
      {"32 bits, colour masks, alpha in the free byte", masked_32.Bytes()},
      {"32 bits, every alpha byte full", Direct(32, 40, 0xFF000000).Bytes()},
      {"32 bits, core header", Direct(32, 12).Bytes()},
  };
}

// What FreeImage made of the bytes, as the picture decoder copied it.
PixmapPtr FreeImageReading(const std::vector<uint8_t>& bytes) {
  FIBITMAP* bitmap = FreeImageDecode(bytes, FIF_BMP);
  if (!bitmap) return nullptr;
  PixmapPtr picture = RgbaCopyOfBitmap(bitmap);
  picture->SetHasAlpha(FreeImageHasAlpha(bitmap));
  FreeImage_Unload(bitmap);
  return picture;
}

void ExpectFreeImagePixels(const std::vector<uint8_t>& bytes) {
  const PixmapPtr reference = FreeImageReading(bytes);
  ASSERT_TRUE(reference);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), width, height));
  EXPECT_EQ(width, reference->Width());
  EXPECT_EQ(height, reference->Height());
  const PixmapPtr picture = Decode(bytes);
  ASSERT_TRUE(picture);
  ExpectSamePixels(*picture, *reference);
  EXPECT_EQ(picture->HasAlpha(), reference->HasAlpha());
}

TEST(Bmp, ClassicAndCoreHeadersDecodeAsFreeImageReadThem) {
  for (const auto& [name, bytes] : ClassicKinds()) {
    SCOPED_TRACE(name);
    ExpectFreeImagePixels(bytes);
  }
}

// --- every layout, with the pixels stated -------------------------------------

// 2 x 2 pictures: red, green on the top row; blue, white below (unless a case says otherwise).
BmpFile TwoByTwo(int bits, std::vector<uint8_t> pixels, uint32_t info_bytes = 124) {
  BmpFile bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.bits = bits;
  bmp.info_bytes = info_bytes;
  bmp.pixels = std::move(pixels);
  return bmp;
}

BmpFile Masked(int bits, std::vector<uint8_t> pixels, std::array<uint32_t, 4> masks, uint32_t info_bytes = 124) {
  BmpFile bmp = TwoByTwo(bits, std::move(pixels), info_bytes);
  bmp.compression = masks[3] != 0 && info_bytes == 40 ? 6 : 3;
  for (int i = 0; i < 4; ++i) bmp.masks[i] = masks[i];
  return bmp;
}

struct Case {
  std::string name;
  BmpFile bmp;
  std::array<Rgba, 4> expected;  // top left, top right, bottom left, bottom right
  bool has_alpha;
};

std::vector<Case> Cases() {
  // Rows bottom-up, each padded to four bytes.
  const std::vector<uint8_t> bgr = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  BmpFile v4 = TwoByTwo(24, bgr);
  v4.info_bytes = 108;
  BmpFile palette = TwoByTwo(8, {0, 1, 0, 0, 2, 3, 0, 0});
  palette.height = -2;  // top-down: the first row stored is the top one
  palette.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  BmpFile rle = TwoByTwo(8, {2, 2, 0, 0, 2, 0, 0, 1});  // bottom row all 2, top row all 0
  rle.compression = 1;
  rle.colours = {0xFF0000, 0x00FF00, 0x0000FF};
  // A run past the right edge is dropped, not carried to the next row; an end
  // of row after the last row, as some writers put before the end mark, is no damage.
  BmpFile rle_clipped = TwoByTwo(4, {5, 0x12, 0, 0, 0, 0, 0, 1}, 40);
  rle_clipped.compression = 2;
  rle_clipped.colours = {0x0000FF, 0xFF0000, 0x00FF00};
  const std::vector<uint8_t> empty_alpha = {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
  return {
      {"24 bits, 124-byte header", TwoByTwo(24, bgr), {kRed, kGreen, kBlue, kWhite}, false},
      {"24 bits, 108-byte header", v4, {kRed, kGreen, kBlue, kWhite}, false},
      {"32 bits with alpha",
       Masked(32, {255, 0, 0, 255, 255, 255, 255, 128, 0, 0, 255, 255, 0, 255, 0, 0},
              {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
       {kRed, Rgba{0, 255, 0, 0}, kBlue, Rgba{255, 255, 255, 128}},
       true},
      {"32 bits, alpha after the classic header's colour masks",
       Masked(32, {255, 0, 0, 255, 255, 255, 255, 128, 0, 0, 255, 255, 0, 255, 0, 0},
              {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 40),
       {kRed, Rgba{0, 255, 0, 0}, kBlue, Rgba{255, 255, 255, 128}},
       true},
      {"32 bits whose alpha bytes are all empty",
       Masked(32, empty_alpha, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"32 bits, classic header, alpha bytes all empty", TwoByTwo(32, empty_alpha, 40), {kRed, kGreen, kBlue, kWhite},
       false},
      {"32 bits, classic header, colour masks in another order",
       Masked(32, {0, 0, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0}, {0xFF, 0xFF00, 0xFF0000, 0}, 40),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"16 bits 5-6-5",
       Masked(16, {0x1F, 0, 0xFF, 0xFF, 0, 0xF8, 0xE0, 0x07}, {0xF800, 0x07E0, 0x1F, 0}),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"32 bits 10-10-10 with 2 bits of alpha",
       Masked(32, {0xFF, 0x03, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xF0, 0xFF, 0, 0xFC, 0x0F, 0xC0},
              {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"16 bits 4-4-4, classic header",
       Masked(16, {0x0F, 0, 0xFF, 0x0F, 0, 0x0F, 0xF0, 0}, {0xF00, 0xF0, 0xF, 0}, 40),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"8 bits with colours, top-down", palette, {kRed, kGreen, kBlue, kWhite}, false},
      {"8 bits run-length coded", rle, {kRed, kRed, kBlue, kBlue}, false},
      {"4 bits run-length coded, a run past the edge", rle_clipped, {kBlue, kBlue, kRed, kGreen}, false},
  };
}

void ExpectCase(const Case& c) {
  const std::vector<uint8_t> bytes = c.bmp.Bytes();
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), width, height));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  const PixmapPtr picture = Decode(bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(At(*picture, 0, 0), c.expected[0]);
  EXPECT_EQ(At(*picture, 1, 0), c.expected[1]);
  EXPECT_EQ(At(*picture, 0, 1), c.expected[2]);
  EXPECT_EQ(At(*picture, 1, 1), c.expected[3]);
  EXPECT_EQ(picture->HasAlpha(), c.has_alpha);
}

TEST(Bmp, EveryPixelLayoutDecodes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectCase(c);
  }
}

// --- damage --------------------------------------------------------------------

TEST(Bmp, DamagedFilesAreRefused) {
  const BmpFile cut = TwoByTwo(24, std::vector<uint8_t>(13, 0));  // the last row lacks a pixel byte
  BmpFile classic_cut = cut;
  classic_cut.info_bytes = 40;
  BmpFile enormous = TwoByTwo(24, std::vector<uint8_t>(16, 0));
  enormous.width = 1 << 30;
  enormous.height = 1 << 30;
  const BmpFile enormous_rle = RunLength(8, 1 << 15, 1 << 15, {0, 1});
  BmpFile two_bits = TwoByTwo(2, std::vector<uint8_t>(8, 0));
  BmpFile jpeg_inside = TwoByTwo(24, std::vector<uint8_t>(16, 0));
  jpeg_inside.compression = 4;
  BmpFile masked_24 = TwoByTwo(24, std::vector<uint8_t>(16, 0), 40);
  masked_24.compression = 3;
  BmpFile rle_top_down = RunLength(8, 2, 2, {0, 1});
  rle_top_down.height = -2;
  const std::vector<uint8_t> whole = cut.Bytes();
  const std::vector<uint8_t> header_only(whole.begin(), whole.begin() + 14 + 124);
  std::vector<uint8_t> pixels_inside_header = TwoByTwo(24, std::vector<uint8_t>(16, 0), 40).Bytes();
  pixels_inside_header[10] = 50;
  const std::pair<std::string, std::vector<uint8_t>> cases[] = {
      {"rows cut short", cut.Bytes()},
      {"rows cut short, classic header", classic_cut.Bytes()},
      {"a size past the byte limit", enormous.Bytes()},
      {"run-length coded, a size past the byte limit", enormous_rle.Bytes()},
      {"2 bits per pixel", two_bits.Bytes()},
      {"a JPEG inside", jpeg_inside.Bytes()},
      {"colour masks on 24 bits", masked_24.Bytes()},
      {"headers only", header_only},
      {"pixels inside the header", pixels_inside_header},
      {"run-length coded top-down", rle_top_down.Bytes()},
      {"run-length coded without its end mark", RunLength(8, 2, 2, {2, 1, 0, 0, 2, 1}).Bytes()},
      {"run-length coded, a run below the picture", RunLength(8, 2, 2, {0, 0, 0, 0, 2, 1, 0, 1}).Bytes()},
      {"run-length coded, a move below the picture", RunLength(8, 2, 2, {0, 2, 0, 3, 0, 1}).Bytes()},
      {"run-length coded, a move past the right edge", RunLength(8, 2, 2, {0, 2, 3, 0, 0, 1}).Bytes()},
      {"run-length coded, absolute indices cut short", RunLength(4, 4, 2, {0, 4, 0x12}).Bytes()},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Decode(bytes));
  }
}

// A 639-byte file whose classic header declares 11585 x 11585 pixels (just
// under the byte limit): the header reads, but the rows the file lacks are
// found missing before a picture is made for them.
TEST(Bmp, AHugePictureDeclaredByASmallFileIsRefusedBeforeDecoding) {
  BmpFile bmp = TwoByTwo(24, std::vector<uint8_t>(585, 0x5A), 40);
  bmp.width = 11585;
  bmp.height = 11585;
  const std::vector<uint8_t> bytes = bmp.Bytes();
  ASSERT_EQ(bytes.size(), 639u);
  ASSERT_LE(int64_t{11585} * 11585 * 4, PictureByteLimit());
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), width, height));
  EXPECT_EQ(width, 11585);
  EXPECT_EQ(height, 11585);
  EXPECT_FALSE(Decode(bytes));
}

// A BMP a pixel wide holds its every row, 4 bytes each, however long: past a
// side of 65535 it is refused from its header, and the decoder says why; at
// 65535 it shows.
TEST(Bmp, ASidePastTheLongestAnyPictureMayHaveIsRefused) {
  for (const int rows : {65535, 65536, 300000}) {
    SCOPED_TRACE(rows);
    BmpFile bmp;
    bmp.width = 1;
    bmp.height = -rows;  // top-down
    bmp.bits = 32;
    bmp.info_bytes = 40;
    bmp.pixels.assign(static_cast<size_t>(rows) * 4, 0x60);
    DecoderMessages messages;
    const PixmapPtr picture = Decode(bmp.Bytes());
    const std::vector<std::string> said = messages.Take();
    if (rows == 65535) {
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Height(), rows);
      EXPECT_TRUE(said.empty());
      continue;
    }
    EXPECT_FALSE(picture);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("a side longer than the 65535"), std::string::npos) << said[0];
  }
}

}  // namespace
