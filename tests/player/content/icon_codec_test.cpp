// Set and shape icons: ordinary icons decode, and an icon larger than icons
// are ever drawn is refused before its pixels are decoded.
#include "player/content/icon_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG of about a hundred bytes whose header declares width x height RGBA
// pixels, with a data chunk that holds next to nothing.
std::vector<uint8_t> DeclaredPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<uint8_t> header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  for (const uint8_t b : {8, 6, 0, 0, 0}) header.push_back(b);
  chunk("IHDR", header);
  std::vector<uint8_t> rows(64, 0);
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packed_size);
  compress(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()));
  packed.resize(packed_size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

std::vector<uint8_t> EncodedIcon(int width, int height) {
  const PixmapPtr icon = TPixmap::Create(width, height);
  icon->Fill(40, 80, 120, 255);
  return EncodePng(*icon, 9);
}

TEST(IconCodec, IconsDecodeUpToTheirPixelLimit) {
  for (const auto& [width, height] : {std::pair{64, 64}, {1024, 1024}, {4096, 256}}) {
    const PixmapPtr icon = DecodeIconPixmap(EncodedIcon(width, height));
    ASSERT_TRUE(icon) << width << "x" << height;
    EXPECT_EQ(icon->Width(), width);
    EXPECT_EQ(icon->Height(), height);
  }
  EXPECT_FALSE(DecodeIconPixmap({}));
}

TEST(IconCodec, LargerIconsAreRefusedBeforeTheirPixelsAreDecoded) {
  // 11585 x 11585 stays just under the limit of whole pictures.
  const std::vector<uint8_t> declared = DeclaredPng(11585, 11585);
  EXPECT_LT(declared.size(), 120u);
  EXPECT_FALSE(DecodeIconPixmap(declared));
  // Whole, valid pictures too: icons are drawn at a few hundred pixels at most.
  EXPECT_FALSE(DecodeIconPixmap(EncodedIcon(1025, 1024)));
  EXPECT_FALSE(DecodeIconPixmap(EncodedIcon(2048, 2048)));
}

}  // namespace
