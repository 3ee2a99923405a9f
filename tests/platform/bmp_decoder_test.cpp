// BMPs with the later info headers, the ones image editors write by default:
// every pixel layout they use, read through the decoder the player and the
// packer share, and the damaged ones refused.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/pixmap.h"
#include "support/later_bmp.h"

namespace {

using Rgba = std::array<uint8_t, 4>;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

Rgba At(const TPixmap& picture, int x, int y) {
  const uint8_t* p = picture.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// 2 x 2 pictures: red, green on the top row; blue, white below (unless a case says otherwise).
LaterBmp TwoByTwo(int bits, std::vector<uint8_t> pixels) {
  LaterBmp bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.bits = bits;
  bmp.pixels = std::move(pixels);
  return bmp;
}

LaterBmp Masked(int bits, std::vector<uint8_t> pixels, std::array<uint32_t, 4> masks) {
  LaterBmp bmp = TwoByTwo(bits, std::move(pixels));
  bmp.compression = 3;
  for (int i = 0; i < 4; ++i) bmp.masks[i] = masks[i];
  return bmp;
}

struct Case {
  std::string name;
  LaterBmp bmp;
  std::array<Rgba, 4> expected;  // top left, top right, bottom left, bottom right
  bool has_alpha;
};

std::vector<Case> Cases() {
  // Rows bottom-up, each padded to four bytes.
  const std::vector<uint8_t> bgr = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  LaterBmp v4 = TwoByTwo(24, bgr);
  v4.info_bytes = 108;
  LaterBmp palette = TwoByTwo(8, {0, 1, 0, 0, 2, 3, 0, 0});
  palette.height = -2;  // top-down: the first row stored is the top one
  palette.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  LaterBmp rle = TwoByTwo(8, {2, 2, 0, 0, 2, 0, 0, 1});  // bottom row all 2, top row all 0
  rle.compression = 1;
  rle.colours = {0xFF0000, 0x00FF00, 0x0000FF};
  return {
      {"24 bits, 124-byte header", TwoByTwo(24, bgr), {kRed, kGreen, kBlue, kWhite}, false},
      {"24 bits, 108-byte header", v4, {kRed, kGreen, kBlue, kWhite}, false},
      {"32 bits with alpha",
       Masked(32, {255, 0, 0, 255, 255, 255, 255, 128, 0, 0, 255, 255, 0, 255, 0, 0},
              {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
       {kRed, Rgba{0, 255, 0, 0}, kBlue, Rgba{255, 255, 255, 128}},
       true},
      {"32 bits whose alpha bytes are all empty",
       Masked(32, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"16 bits 5-6-5",
       Masked(16, {0x1F, 0, 0xFF, 0xFF, 0, 0xF8, 0xE0, 0x07}, {0xF800, 0x07E0, 0x1F, 0}),
       {kRed, kGreen, kBlue, kWhite},
       false},
      {"8 bits with colours, top-down", palette, {kRed, kGreen, kBlue, kWhite}, false},
      {"8 bits run-length coded", rle, {kRed, kRed, kBlue, kBlue}, false},
  };
}

TEST(LaterBmp, EveryPixelLayoutDecodes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = c.bmp.Bytes();
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    const PixmapPtr picture = DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(At(*picture, 0, 0), c.expected[0]);
    EXPECT_EQ(At(*picture, 1, 0), c.expected[1]);
    EXPECT_EQ(At(*picture, 0, 1), c.expected[2]);
    EXPECT_EQ(At(*picture, 1, 1), c.expected[3]);
    EXPECT_EQ(picture->HasAlpha(), c.has_alpha);
  }
}

TEST(LaterBmp, DamagedFilesAreRefused) {
  LaterBmp cut = TwoByTwo(24, std::vector<uint8_t>(15, 0));  // one byte short of two rows
  LaterBmp enormous = TwoByTwo(24, std::vector<uint8_t>(16, 0));
  enormous.width = 1 << 30;
  enormous.height = 1 << 30;
  LaterBmp two_bits = TwoByTwo(2, std::vector<uint8_t>(8, 0));
  LaterBmp jpeg_inside = TwoByTwo(24, std::vector<uint8_t>(16, 0));
  jpeg_inside.compression = 4;
  const std::vector<uint8_t> whole = cut.Bytes();
  const std::vector<uint8_t> header_only(whole.begin(), whole.begin() + 14 + 124);
  const std::pair<std::string, std::vector<uint8_t>> cases[] = {
      {"rows cut short", cut.Bytes()},        {"a size past the byte limit", enormous.Bytes()},
      {"2 bits per pixel", two_bits.Bytes()}, {"a JPEG inside", jpeg_inside.Bytes()},
      {"headers only", header_only},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size())));
  }
}

}  // namespace
