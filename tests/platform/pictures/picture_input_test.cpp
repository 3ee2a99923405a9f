// Picture files read through a bounded window: the window's reads over a
// range of a stream, and files far longer than the window decoded without
// their bytes ever held whole.
#include "platform/pictures/picture_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "support/bmp_file.h"
#include "support/picture_heads.h"
#include "support/process_counters.h"
#include "support/temp_folder.h"

namespace {

std::vector<uint8_t> Counting(int64_t size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int64_t i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(PictureInput, ReadsItsRangeAcrossWindowsAndSkips) {
  constexpr int64_t kWindow = PictureInput::kWindowBytes;
  const std::vector<uint8_t> bytes = Counting(3 * kWindow + 100);
  const auto stream = TStream::FromMemory(bytes.data(), std::ssize(bytes));
  stream->Seek(5);
  // The range from byte 10, a window and a half and a bit long.
  const int64_t offset = 10;
  const int64_t length = kWindow + kWindow / 2 + 3;
  PictureInput input(*stream, offset, length);
  EXPECT_EQ(input.Length(), length);

  std::vector<uint8_t> read(static_cast<size_t>(kWindow - 1));
  ASSERT_EQ(input.Read(read.data(), 4), 4);
  EXPECT_EQ(read[0], bytes[10]);
  input.Skip(kWindow - 8);  // within the window, then across its end
  ASSERT_EQ(input.Read(read.data(), 8), 8);
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + 8, bytes.begin() + offset + kWindow - 4));
  input.Seek(2);
  const std::span<const uint8_t> piece = input.Next();
  ASSERT_FALSE(piece.empty());
  EXPECT_EQ(piece[0], bytes[12]);
  EXPECT_EQ(input.Position(), 2 + std::ssize(piece));

  // Reads end where the range does, whatever the stream holds past it.
  input.Seek(length - 5);
  EXPECT_EQ(input.Read(read.data(), 100), 5);
  EXPECT_EQ(read[4], bytes[static_cast<size_t>(offset + length - 1)]);
  EXPECT_TRUE(input.Next().empty());
  input.Skip(1000);
  EXPECT_EQ(input.Position(), length);

  const std::vector<uint8_t> head = input.Head(6);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin() + offset));
  EXPECT_EQ(std::ssize(input.Head(length * 2)), length);
  EXPECT_EQ(stream->Pos(), 5);  // the stream itself never moves
}

TEST(PictureInput, ARangePastTheStreamsEndReadsShort) {
  const std::vector<uint8_t> bytes = Counting(100);
  const auto stream = TStream::FromMemory(bytes.data(), std::ssize(bytes));
  PictureInput input(*stream, 90, 50);
  std::vector<uint8_t> read(50);
  EXPECT_EQ(input.Read(read.data(), 50), 10);
  EXPECT_TRUE(input.Next().empty());
  EXPECT_EQ(std::ssize(input.Head(50)), 10);
}

// --- files far longer than the window ---------------------------------------------

std::vector<uint8_t> BmpHead(int side) {
  BmpFile bmp;
  bmp.width = side;
  bmp.height = side;
  bmp.info_bytes = 40;
  return bmp.Bytes();
}

// Files of 48 MB: a head that declares a picture of 2048 x 2048 pixels (a file
// of up to 64 MB may carry it), then zeros (a hole). Whatever the decode makes
// of them, the process holds no more than a small part of the file at once.
TEST(PictureInput, AFileFarLongerThanTheWindowIsNeverHeldWhole) {
  constexpr int64_t kLength = int64_t{48} << 20;
  constexpr int kSide = 2048;
  ASSERT_LE(kLength, kPictureFileSlackBytes + kPictureFileBytesPerPixel * kSide * kSide);
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
  };
  const Case cases[] = {
      {"a PNG header", PngHead(kSide)},
      {"a JPEG frame and scan header", JpegHead(kSide)},
      {"a 24-bit BMP header", BmpHead(kSide)},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "picture";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.head.data()), std::ssize(c.head));
    std::filesystem::resize_file(path, static_cast<uintmax_t>(kLength));
    const auto stream = TStream::OpenRead(path);
    ResetPeakResident();
    const int64_t before = ResidentBytes();
    LoadPixmapFromStream(*stream, kLength, 256);
    EXPECT_LT(PeakResidentBytes() - before, kLength / 4);
    EXPECT_EQ(stream->Pos(), kLength);
  }
}

// Past its header the zeros are no chunk (a chunk's type is four letters), and
// libpng stops there: so does every walk over its chunks, and a PNG header
// followed by 48 MB of zeros costs a window's read, not the file's.
TEST(PictureInput, APngIsReadNoFurtherThanItsLastChunk) {
  constexpr int64_t kLength = int64_t{48} << 20;
  TempFolder folder;
  const std::string path = folder / "picture";
  const std::vector<uint8_t> head = PngHead(2048);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), std::ssize(head));
  std::filesystem::resize_file(path, static_cast<uintmax_t>(kLength));
  const auto stream = TStream::OpenRead(path);
  const int64_t before = BytesReadSoFar();
  EXPECT_FALSE(LoadPixmapFromStream(*stream, kLength, 256));
  EXPECT_LT(BytesReadSoFar() - before, int64_t{4} << 20);
}

}  // namespace
