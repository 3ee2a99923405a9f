// Icons as the show keeps them: a picture file is kept as its bytes, or as
// their place in a stream, sized by its header and decoded when asked for;
// what no loader reads is no icon, and a file whose pixel data is damaged
// gives no picture when it is drawn.
#include "player/content/icon_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/stream.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/content/icon_codec.h"

namespace {

std::vector<uint8_t> IconFile(int width, int height) {
  const PixmapPtr icon = TPixmap::Create(width, height);
  icon->Fill(40, 80, 120, 255);
  return EncodePng(*icon, 5);
}

TEST(IconPicture, AFileIsSizedByItsHeaderAndDecodedWhenAskedFor) {
  const IconPicture icon = IconPicture::FromFile(IconFile(48, 20));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.Width(), 48);
  EXPECT_EQ(icon.Height(), 20);
  const PixmapPtr first = icon.Pixmap();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Height(), 20);
  EXPECT_EQ(first->PixelAt(47, 19)[1], 80);
  // Each drawing decodes afresh: nothing stays decoded with the icon.
  EXPECT_NE(icon.Pixmap(), first);
}

TEST(IconPicture, WhatNoLoaderReadsIsNoIcon) {
  std::vector<uint8_t> cut = IconFile(48, 20);
  cut.resize(cut.size() - 20);
  const std::vector<std::vector<uint8_t>> none = {{}, std::vector<uint8_t>(300, 0x5a), cut, IconFile(1025, 1024)};
  for (const auto& bytes : none) {
    const IconPicture icon = IconPicture::FromFile(bytes);
    EXPECT_FALSE(icon) << bytes.size();
    EXPECT_EQ(icon.Width(), 0);
    EXPECT_FALSE(icon.Pixmap());
  }
  // Whole, but with its pixel data garbled: the icon has a size but no
  // picture to draw.
  std::vector<uint8_t> garbled = IconFile(48, 20);
  const std::string data = "IDAT";
  const auto at = std::search(garbled.begin(), garbled.end(), data.begin(), data.end());
  ASSERT_NE(at, garbled.end());
  at[6] ^= 0xff;
  const IconPicture damaged = IconPicture::FromFile(garbled);
  EXPECT_TRUE(damaged);
  EXPECT_EQ(damaged.Width(), 48);
  EXPECT_FALSE(damaged.Pixmap());
}

TEST(IconPicture, AFileInAStreamIsReadWhenDrawnAndNotKept) {
  const std::vector<uint8_t> file = IconFile(48, 20);
  const auto stream = TStream::FromBytes(std::vector<uint8_t>(10, 0));
  stream->Seek(10);
  stream->WriteBytes(file.data(), static_cast<int64_t>(file.size()));
  stream->WriteInt(77);
  stream->Seek(10);
  const IconPicture icon = IconPicture::FromRecord(stream, static_cast<int64_t>(file.size()));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.Width(), 48);
  EXPECT_EQ(stream->Pos(), 10 + static_cast<int64_t>(file.size()));  // past the file
  // The stream's own reader keeps its place while the icon is drawn.
  const PixmapPtr drawn = icon.Pixmap();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->PixelAt(0, 0)[2], 120);
  int32_t next = 0;
  EXPECT_TRUE(stream->TryReadInt(next));
  EXPECT_EQ(next, 77);
  // The icon holds no copy: it draws what the stream holds by then.
  stream->Seek(10);
  stream->WriteBytes(std::vector<uint8_t>(file.size(), 0).data(), static_cast<int64_t>(file.size()));
  EXPECT_FALSE(icon.Pixmap());
}

TEST(IconPicture, AFileLongerThanAnyIconInAStreamIsNoIcon) {
  std::vector<uint8_t> file = IconFile(48, 20);
  const auto length = kLargestIconFileBytes + 1;
  file.resize(static_cast<size_t>(length), 0);
  const auto stream = TStream::FromBytes(std::move(file));
  const IconPicture icon = IconPicture::FromRecord(stream, length);
  EXPECT_FALSE(icon);
  EXPECT_EQ(stream->Pos(), length);
}

TEST(IconPicture, APictureInMemoryIsTheIconItself) {
  const PixmapPtr picture = TPixmap::Create(6, 4);
  const IconPicture icon = picture;
  EXPECT_EQ(icon.Pixmap(), picture);
  EXPECT_EQ(icon.Width(), 6);
  EXPECT_FALSE(IconPicture(nullptr));
  EXPECT_FALSE(IconPicture());
}

}  // namespace
