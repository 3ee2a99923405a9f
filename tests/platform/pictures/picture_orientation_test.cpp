// Camera orientation: the tag read from a JPEG's header, and each of the eight
// turns checked against the picture the tag describes.
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_orientation.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/encoded_bitmap.h"
#include "support/exif_jpeg.h"

namespace {

// A 3 x 2 picture whose pixels are numbered 0 1 2 / 3 4 5 in their red channel.
PixmapPtr Numbered() {
  PixmapPtr picture = TPixmap::Create(3, 2);
  for (int i = 0; i < 6; ++i) picture->PixelAt(i % 3, i / 3)[0] = static_cast<uint8_t>(i);
  return picture;
}

// The numbers row by row, rows separated by '/'.
std::string Rows(const TPixmap& picture) {
  std::string rows;
  for (int y = 0; y < picture.Height(); ++y) {
    if (y > 0) rows += '/';
    for (int x = 0; x < picture.Width(); ++x) rows += static_cast<char>('0' + picture.PixelAt(x, y)[0]);
  }
  return rows;
}

std::vector<uint8_t> GreyJpeg(int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYGOOD);
}

int OrientationOf(const std::vector<uint8_t>& bytes) {
  return ExifOrientation(bytes.data(), static_cast<int64_t>(bytes.size()));
}

TEST(PictureOrientation, EachOrientationShowsThePictureUpright) {
  // What a viewer must see for each tag, from the tag's definition: 6 means
  // the stored top row is the right-hand edge, 8 the left-hand edge, and so on.
  const std::string upright[] = {"",         "012/345",  "210/543",  "543/210", "345/012",
                                 "03/14/25", "30/41/52", "52/41/30", "25/14/03"};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    EXPECT_EQ(Rows(*Upright(Numbered(), orientation)), upright[orientation]);
  }
  const PixmapPtr picture = Numbered();
  EXPECT_EQ(Upright(picture, 0), picture);
  EXPECT_EQ(Upright(picture, 9), picture);
}

TEST(PictureOrientation, TheTagIsReadFromTheJpegHeader) {
  const std::vector<uint8_t> jpeg = GreyJpeg(4, 2);
  EXPECT_EQ(OrientationOf(jpeg), 1);
  EXPECT_EQ(OrientationOf(WithExifOrientation(jpeg, 6)), 6);
  EXPECT_EQ(OrientationOf(WithExifOrientation(jpeg, 8, true)), 8);
  EXPECT_EQ(OrientationOf(WithExifOrientation(jpeg, 9)), 1);
  EXPECT_EQ(OrientationOf(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)), 1);
  std::vector<uint8_t> filled = WithExifOrientation(jpeg, 3);
  filled.insert(filled.begin() + 2, {0xFF, 0xFF});  // fill bytes before the marker
  EXPECT_EQ(OrientationOf(filled), 3);

  const std::vector<uint8_t> turned = WithExifOrientation(jpeg, 6);
  const PixmapPtr picture = DecodeUprightPixmap(turned.data(), static_cast<int64_t>(turned.size()));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 2);
  EXPECT_EQ(picture->Height(), 4);
}

// Damaged EXIF blocks read as "no orientation": each offset and count is
// checked against the block before it is followed.
TEST(PictureOrientation, ADamagedExifBlockMeansNoTurn) {
  const std::vector<uint8_t> good = WithExifOrientation(GreyJpeg(4, 2), 6);
  // In the built file: the APP1 length at 4, the TIFF block at 12, its first
  // directory's offset at 16, the entry count at 20 and the entry at 22.
  struct Damage {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Damage damages[] = {
      {"directory inside the header", 16, {1, 0, 0, 0}},
      {"directory past the block", 16, {0xF0, 0xFF, 0xFF, 0x7F}},
      {"more entries than the block holds, none of them the tag", 20, {0xFF, 0xFF, 0x00, 0x01}},
      {"segment longer than the file", 4, {0xFF, 0xFF}},
      {"segment shorter than its own length field", 4, {0, 1}},
      {"neither byte order", 12, {'X', 'X'}},
      {"orientation as a LONG", 24, {4, 0}},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::vector<uint8_t> bytes = good;
    std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(damage.at));
    EXPECT_EQ(OrientationOf(bytes), 1);
  }
  EXPECT_EQ(OrientationOf(good), 6);
}

}  // namespace
