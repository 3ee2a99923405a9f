// Picture loading without a display: decoding from files and content-file
// records, the ignore list, the power-of-two sizes, overlay icons and the
// mailbox's refusal after an abort.
#include "player/pictures/picture_loading.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <thread>

#include "platform/core/stream.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/pictures/worker_threads.h"
#include "player/program.h"
#include "support/bmp_file.h"
#include "support/encoded_bitmap.h"
#include "support/process_counters.h"
#include "support/temp_folder.h"

namespace {

PixmapPtr Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  PixmapPtr pixmap = TPixmap::Create(width, height);
  pixmap->Fill(r, g, b, 255);
  return pixmap;
}

std::string WritePng(const TempFolder& folder, const std::string& name, const TPixmap& pixmap) {
  const auto stream = TStream::OpenWrite(folder / name);
  EXPECT_TRUE(stream && SavePixmapPng(pixmap, *stream, 1));
  return folder / name;
}

std::string PictureBytes(int width, int height, FREE_IMAGE_FORMAT format) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  const std::vector<uint8_t> bytes = EncodeAndUnload(bitmap, format, format == FIF_JPEG ? JPEG_QUALITYNORMAL : 0);
  return std::string(bytes.begin(), bytes.end());
}

bool Ignored(const std::string& address) {
  return std::find(IgnoredPictures.begin(), IgnoredPictures.end(), address) != IgnoredPictures.end();
}

class PictureLoading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    ResetSharedState();
    InitImageLoading();
  }
  void TearDown() override { ResetSharedState(); }
  TempFolder folder_;
};

}  // namespace

TEST(PictureSizes, MaxTextureSideAndNextPow2) {
  ResetSharedState();
  EXPECT_EQ(MaxTextureSide(0), 64);
  EXPECT_EQ(MaxTextureSide(3), 512);
  EXPECT_EQ(MaxTextureSide(5), 2048);
  EXPECT_EQ(MaxTextureSide(-1), 256);  // the global TextureLevel, 2 at start
  const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {300, 512}, {512, 512}, {513, 1024}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(NextPow2(n), expected) << n;
}

TEST_F(PictureLoading, SidesRoundUpThenHalveToTheLevel) {
  struct Case {
    int width, height, level, texture_width, texture_height;
  };
  const Case cases[] = {
      {300, 1200, 2, 256, 256}, {1000, 600, 3, 512, 512}, {1000, 600, 5, 1024, 1024},
      {1, 1, 2, 1, 1},          {100, 30, 2, 128, 32},
  };
  for (const Case& c : cases) {
    const std::string path = WritePng(folder_, "p.png", *Solid(c.width, c.height, 10, 20, 30));
    const TPicture picture = LoadImageChecked(path, c.level, 0);
    ASSERT_TRUE(picture) << c.width << "x" << c.height;
    EXPECT_EQ(picture->Width(), c.texture_width);
    EXPECT_EQ(picture->Height(), c.texture_height);
    EXPECT_EQ(LastPictureWidth, c.width);
    EXPECT_EQ(LastPictureHeight, c.height);
  }
}

TEST_F(PictureLoading, ReducedDecodesKeepTextureSizeAndFullPictureSize) {
  // A wide picture whose shorter side still reaches the level may be decoded
  // smaller, but the texture must come out as from the full picture.
  for (const FREE_IMAGE_FORMAT format : {FIF_JPEG, FIF_PNG, FIF_BMP}) {
    SCOPED_TRACE(format);
    for (const auto& [width, height] : {std::pair{4096, 1100}, std::pair{4000, 1000}}) {
      folder_.WriteFile("wide", PictureBytes(width, height, format));
      const TPicture picture = LoadImageChecked(folder_ / "wide", 3, 0);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), 512);
      EXPECT_EQ(picture->Height(), 512);
      EXPECT_EQ(LastPictureWidth, width);
      EXPECT_EQ(LastPictureHeight, height);
    }
  }
}

TEST_F(PictureLoading, AVeryLongPictureIsDecodedNoLongerThanItsTextureCanUse) {
  // 65535 x 2047 fills 536 MB whole, yet its shorter side is within the
  // largest texture. Drawn 32 times longer than high, its height needs far
  // fewer texels than its length: it is decoded at a third (21845 x 683),
  // and its texture is 1024 high.
  BmpFile bmp;
  bmp.width = 65535;
  bmp.height = 2047;
  bmp.bits = 8;
  bmp.info_bytes = 40;
  bmp.compression = 1;
  bmp.colours = {0x336699};
  bmp.pixels = {0, 1};
  const std::vector<uint8_t> bytes = bmp.Bytes();
  folder_.WriteFile("long.bmp", std::string(bytes.begin(), bytes.end()));
  const TPicture picture = LoadImageChecked(folder_ / "long.bmp", 5, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 2048);
  EXPECT_EQ(picture->Height(), 1024);
  EXPECT_EQ(LastPictureWidth, 65535);
  EXPECT_EQ(LastPictureHeight, 2047);
  const uint8_t* p = picture->PixelAt(700, 300);
  EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{0x33, 0x66, 0x99, 255}));
}

TEST_F(PictureLoading, UndecodableAddressesAreIgnoredFromThenOn) {
  folder_.WriteFile("broken.png", "not a picture");
  const std::string broken = folder_ / "broken.png";
  const std::string missing = folder_ / "missing.png";
  for (const std::string& address : {broken, missing, std::string("stream::1234")}) {
    EXPECT_FALSE(LoadImageChecked(address, 2, 0)) << address;
    EXPECT_TRUE(Ignored(address)) << address;
  }
  // Once ignored, a good picture at the same address is not tried again.
  WritePng(folder_, "broken.png", *Solid(8, 8, 1, 2, 3));
  EXPECT_FALSE(LoadImageChecked(broken, 2, 0));
  EXPECT_EQ(std::count(IgnoredPictures.begin(), IgnoredPictures.end(), broken), 1);
}

TEST_F(PictureLoading, StreamAddressesReadTheContentFileRecord) {
  // Record at offset 16: int32 version 1, int32 length, the PNG bytes.
  const std::vector<uint8_t> png = EncodePng(*Solid(40, 20, 200, 0, 0), 1);
  const auto content = TStream::FromBytes(std::vector<uint8_t>(16, 0));
  content->Seek(16);
  content->WriteInt(1);
  content->WriteInt(static_cast<int32_t>(png.size()));
  content->WriteBytes(png.data(), static_cast<int64_t>(png.size()));
  content->WriteInt(1);
  content->WriteInt(1000);  // a record that claims more bytes than remain
  const int64_t damaged = 16 + 8 + static_cast<int64_t>(png.size());
  ContentStream = content;

  const TPicture picture = LoadImageChecked("stream::16", 2, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 64);
  EXPECT_EQ(picture->Height(), 32);
  EXPECT_EQ(picture->PixelAt(0, 0)[0], 200);
  EXPECT_EQ(LastPictureWidth, 40);

  EXPECT_FALSE(LoadImageChecked("stream::" + std::to_string(damaged), 2, 0));
  EXPECT_FALSE(LoadImageChecked("stream::0", 2, 0));

  content->Seek(16);
  const TPicture again = LoadImageFromStream(*content, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Width(), 64);
  EXPECT_EQ(again->Height(), 32);
  EXPECT_EQ(content->Pos(), damaged);  // left after the record
}

TEST_F(PictureLoading, ARecordIsReadWholeOnlyWhenItCanBeAPicture) {
  // Records one after another from offset 16; the last begins as a PNG of 40 x
  // 20 pixels and is a byte longer than such a picture's file may be, and the
  // file holds it all (a hole, read as zeros).
  const std::vector<uint8_t> png = EncodePng(*Solid(40, 20, 0, 90, 0), 1);
  const int64_t too_long = kPictureFileSlackBytes + kPictureFileBytesPerPixel * 40 * 20 + 1;
  const std::vector<std::vector<uint8_t>> pictures = {
      png, std::vector<uint8_t>(1), std::vector<uint8_t>(1000, 'x'), {png.begin(), png.begin() + 33}};
  const std::string path = folder_ / "show.qlw";
  std::vector<int64_t> offsets;
  {
    const auto file = TStream::OpenWrite(path);
    file->WriteBytes(std::vector<uint8_t>(16, 0).data(), 16);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const bool last = i + 1 == pictures.size();
      offsets.push_back(file->Pos());
      file->WriteInt(1);
      file->WriteInt(static_cast<int32_t>(last ? too_long : static_cast<int64_t>(pictures[i].size())));
      file->WriteBytes(pictures[i].data(), static_cast<int64_t>(pictures[i].size()));
    }
  }
  std::filesystem::resize_file(path, static_cast<uintmax_t>(offsets.back() + 8 + too_long));
  ContentStream = TStream::OpenRead(path);

  struct Case {
    const char* what;
    bool shown;
    int64_t bytes_read;  // of the record's picture file, at most
  };
  const Case cases[] = {
      {"a picture", true, static_cast<int64_t>(png.size())},
      {"one byte", false, 1},
      {"no picture's first bytes", false, 8},
      {"longer than its picture's file may be", false, 8 + kPictureHeadBytes},
  };
  // The record's two words come with a block of the content file read ahead.
  constexpr int64_t kReadAhead = 64 * 1024;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int64_t read_before = BytesReadSoFar();
    EXPECT_EQ(LoadImageChecked("stream::" + std::to_string(offsets[i]), 2, 0) != nullptr, cases[i].shown)
        << cases[i].what;
    EXPECT_LE(BytesReadSoFar() - read_before, cases[i].bytes_read + kReadAhead) << cases[i].what;
  }
}

TEST_F(PictureLoading, ARecordAfterOneThatHoldsNoPictureStillLoads) {
  // Records in a row, read in order from the stream: whatever a record holds,
  // the stream is left just past it for the next.
  const std::vector<uint8_t> png = EncodePng(*Solid(40, 20, 0, 90, 0), 1);
  const std::vector<std::vector<uint8_t>> records = {
      std::vector<uint8_t>(1000, 'x'), {png.begin(), png.begin() + 60}, png, png};
  const auto content = TStream::FromBytes();
  std::vector<int64_t> ends;
  for (const std::vector<uint8_t>& record : records) {
    content->WriteInt(1);
    content->WriteInt(static_cast<int32_t>(record.size()));
    content->WriteBytes(record.data(), std::ssize(record));
    ends.push_back(content->Pos());
  }
  content->Seek(0);
  for (size_t i = 0; i < records.size(); ++i) {
    const TPicture picture = LoadImageFromStream(*content, 0);
    EXPECT_EQ(picture != nullptr, i >= 2) << "record " << i;
    EXPECT_EQ(content->Pos(), ends[i]) << "record " << i;
  }
}

TEST_F(PictureLoading, OverlayIconsSitRightAlignedOnTheTopEdge) {
  const std::string path = WritePng(folder_, "plain.png", *Solid(640, 480, 0, 0, 0));
  const TPicture marked = LoadImageChecked(path, 4, 3);  // details icon, then speaker
  ASSERT_TRUE(marked);
  ASSERT_EQ(marked->Width(), 1024);
  const auto changed_in = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = marked->PixelAt(x, y);
        if (p[0] || p[1] || p[2]) return true;
      }
    }
    return false;
  };
  ASSERT_EQ(marked->Height(), 512);
  // Icons of 64 source pixels (a tenth of 640) at x 576 and 512, scaled by 1.6
  // across and 512/480 down: the two slots fill the right end of the top edge.
  EXPECT_TRUE(changed_in(922, 1024, 0, 68));
  EXPECT_TRUE(changed_in(820, 921, 0, 68));
  EXPECT_FALSE(changed_in(0, 815, 0, 512));
  EXPECT_FALSE(changed_in(0, 1024, 72, 512));
}

TEST_F(PictureLoading, IconHelperLeavesThePictureAloneWithoutAnIcon) {
  const PixmapPtr picture = Solid(100, 50, 5, 5, 5);
  EXPECT_EQ(AddImageIcon("", picture, 0), picture);
  EXPECT_EQ(AddImageIcon(folder_ / "none.png", picture, 0), picture);
  EXPECT_EQ(picture->PixelAt(99, 0)[0], 5);
  // A picture under ten pixels has no room for an icon.
  const PixmapPtr tiny = Solid(5, 5, 5, 5, 5);
  EXPECT_EQ(AddImageIcon("incbin::Bin/Speaker.png", tiny, 0)->PixelAt(4, 0)[0], 5);
}

TEST_F(PictureLoading, AbortStopsLoadsAndTextureRequests) {
  const std::string path = WritePng(folder_, "p.png", *Solid(16, 16, 1, 1, 1));
  AbortLoading = 1;
  EXPECT_FALSE(LoadImageChecked(path, 2, 0));
  EXPECT_FALSE(Ignored(path));  // an abort is not a decoding failure
  std::shared_ptr<TTexture> from_worker = std::make_shared<TTexture>();
  std::thread([&] { from_worker = RequestTexture(Solid(4, 4, 0, 0, 0), 0); }).join();
  EXPECT_FALSE(from_worker);
  EXPECT_EQ(TextureMailbox.state.load(), TTextureMailbox::kEmpty);
  EXPECT_FALSE(TextureMailbox.request);
  AbortLoading = 0;
  EXPECT_TRUE(LoadImageChecked(path, 2, 0));
}

TEST_F(PictureLoading, WaitChildThreadsReturnsAtOnceWithoutWorkers) {
  WaitChildThreads();
  EXPECT_EQ(AbortLoading.load(), 0);
}

TEST_F(PictureLoading, MakeSpriteRefusesANullPixmap) {
  EXPECT_FALSE(MakeSprite(nullptr, nullptr, 0));
  EXPECT_FALSE(LoadPictureSprite(folder_ / "missing.png", nullptr, 2, 0));
}
