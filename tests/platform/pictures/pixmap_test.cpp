// RGBA pictures: decoding of the kinds the system reads with the size check
// and the JPEG size hint, PNG round trips, windows, resampling, paste and the
// reuse of pixel buffers.
#include "platform/pictures/pixmap.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/stream.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "support/bmp_file.h"
#include "support/encoded_bitmap.h"
#include "support/pixel_compare.h"
#include "support/process_counters.h"
#include "support/temp_folder.h"

namespace {

PixmapPtr Gradient(int width, int height) {
  PixmapPtr pixmap = TPixmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pixmap->PixelAt(x, y);
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(x + y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
  }
  return pixmap;
}

// A grey JPEG of the given size, written by FreeImage.
std::vector<uint8_t> MakeJpeg(int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) std::memset(FreeImage_GetScanLine(bitmap, y), 128, static_cast<size_t>(width) * 3);
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYGOOD);
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG of a few dozen bytes whose header declares an enormous picture.
std::vector<uint8_t> HugeDeclaredPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  PutBigEndian(chunk, width);
  PutBigEndian(chunk, height);
  for (uint8_t b : {8, 6, 0, 0, 0}) chunk.push_back(b);
  PutBigEndian(png, 13);
  png.insert(png.end(), chunk.begin(), chunk.end());
  PutBigEndian(png, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  // An empty data chunk (the header reader stops there), then the end chunk.
  const std::vector<uint8_t> end = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e,
                                    0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  png.insert(png.end(), end.begin(), end.end());
  return png;
}

TEST(Pixmap, PngRoundTripKeepsEveryPixelAndAlpha) {
  const PixmapPtr source = Gradient(37, 21);
  for (int level : {0, 5, 9}) {
    const std::vector<uint8_t> png = EncodePng(*source, level);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG", 4));
    const PixmapPtr back = DecodePixmap(png.data(), static_cast<int64_t>(png.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(37, back->Width());
    EXPECT_EQ(21, back->Height());
    EXPECT_TRUE(back->HasAlpha());
    for (int y = 0; y < 21; ++y) EXPECT_EQ(0, std::memcmp(source->PixelAt(0, y), back->PixelAt(0, y), 37 * 4)) << y;
  }
}

// Photo editors save PNGs with 16 bits a channel: each keeps its top byte.
TEST(Pixmap, SixteenBitPngsDecode) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    FIBITMAP* bitmap = FreeImage_AllocateT(alpha ? FIT_RGBA16 : FIT_RGB16, 2, 1);
    const uint16_t values[][4] = {{0xFF00, 0x8000, 0x0100, 0xFFFF}, {0x0000, 0x1234, 0xABCD, 0x4000}};
    for (int x = 0; x < 2; ++x) {
      const uint16_t* v = values[x];
      if (alpha) {
        reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(bitmap, 0))[x] = FIRGBA16{v[0], v[1], v[2], v[3]};
      } else {
        reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(bitmap, 0))[x] = FIRGB16{v[0], v[1], v[2]};
      }
    }
    const std::vector<uint8_t> png = EncodeAndUnload(bitmap, FIF_PNG, 0);
    const PixmapPtr decoded = DecodePixmap(png.data(), static_cast<int64_t>(png.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->HasAlpha(), alpha);
    for (int x = 0; x < 2; ++x) {
      const uint8_t* p = decoded->PixelAt(x, 0);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], values[x][c] >> 8) << x << " " << c;
      EXPECT_EQ(p[3], alpha ? values[x][3] >> 8 : 255) << x;
    }
  }
}

TEST(Pixmap, JpegIsOpaqueAndTheSizeHintPicksTheDctScale) {
  const std::vector<uint8_t> jpeg = MakeJpeg(1600, 1200);
  struct Case {
    int hint, width, height;
  };
  for (const Case c :
       {Case{0, 1600, 1200}, Case{1600, 1600, 1200}, Case{512, 800, 600}, Case{400, 400, 300}, Case{100, 200, 150}}) {
    const PixmapPtr pixmap = DecodePixmap(jpeg.data(), static_cast<int64_t>(jpeg.size()), c.hint);
    ASSERT_TRUE(pixmap) << c.hint;
    EXPECT_EQ(c.width, pixmap->Width()) << c.hint;
    EXPECT_EQ(c.height, pixmap->Height()) << c.hint;
    EXPECT_FALSE(pixmap->HasAlpha());
    EXPECT_EQ(255, pixmap->PixelAt(5, 5)[3]);
    EXPECT_NEAR(128, pixmap->PixelAt(5, 5)[0], 2);
  }
}

TEST(Pixmap, RefusesWhatIsNoPictureOrTooLarge) {
  const std::string text = "not a picture at all";
  EXPECT_FALSE(DecodePixmap(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size())));
  EXPECT_FALSE(DecodePixmap(nullptr, 0));

  const std::vector<uint8_t> huge = HugeDeclaredPng(60000, 60000);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ProbePictureSize(huge.data(), static_cast<int64_t>(huge.size()), width, height));
  EXPECT_EQ(60000, width);
  EXPECT_FALSE(DecodePixmap(huge.data(), static_cast<int64_t>(huge.size())));
  EXPECT_FALSE(DecodePixmap(huge.data(), static_cast<int64_t>(huge.size()), 64));

  // The largest size a PNG can declare: its byte count does not fit 64 bits,
  // and counting it must not overflow into a small number that passes.
  EXPECT_EQ(RgbaBytes(0x7FFFFFFF, 0x7FFFFFFF), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RgbaBytes(11585, 11585), int64_t{11585} * 11585 * 4);
  EXPECT_EQ(RgbaBytes(0, 5), 0);
  const std::vector<uint8_t> largest = HugeDeclaredPng(0x7FFFFFFF, 0x7FFFFFFF);
  ASSERT_TRUE(ProbePictureSize(largest.data(), static_cast<int64_t>(largest.size()), width, height));
  EXPECT_FALSE(DecodePixmap(largest.data(), static_cast<int64_t>(largest.size())));

  // The limit applies to the decoded size: a hinted JPEG may pass where the full one would not.
  const std::vector<uint8_t> jpeg = MakeJpeg(800, 800);
  const int64_t saved = PictureByteLimit();
  SetPictureByteLimit(400 * 400 * 4);
  EXPECT_FALSE(DecodePixmap(jpeg.data(), static_cast<int64_t>(jpeg.size())));
  EXPECT_TRUE(DecodePixmap(jpeg.data(), static_cast<int64_t>(jpeg.size()), 400));
  SetPictureByteLimit(saved);
}

TEST(Pixmap, AChunkLongerThanItsFileCostsNoMemory) {
  // 97 bytes found by the icon fuzz target: a 12x8 header, then a text chunk
  // whose length word claims 726 MB. Decoding it used to fill that much.
  const std::vector<uint8_t> png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                    0x44, 0x52, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00,
                                    0x00, 0xcd, 0xe4, 0x1e, 0xf1, 0x2b, 0x49, 0x44, 0x41, 0x74, 0x45, 0x58, 0x74, 0x64,
                                    0xb8, 0x6f, 0xd1, 0x20, 0xca, 0xc0, 0x51, 0x2f, 0xca, 0xc0, 0xc1, 0x20, 0xca, 0xc0,
                                    0xc1, 0x20, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1b, 0x60, 0x20, 0x05, 0x8c,
                                    0x50, 0x0d, 0x0f, 0x49, 0xd3, 0x00, 0x00, 0xcf, 0x5a, 0x10, 0x5e, 0xe1, 0x66, 0xe9,
                                    0xf5, 0x70, 0x48, 0x59, 0x73, 0x00, 0x00, 0x0b, 0x13, 0x00, 0x42, 0x60, 0x82};
  ResetPeakResident();
  const int64_t before = PeakResidentBytes();
  int width = 0;
  int height = 0;
  EXPECT_FALSE(ProbePictureSize(png.data(), static_cast<int64_t>(png.size()), width, height));
  EXPECT_FALSE(DecodePixmap(png.data(), static_cast<int64_t>(png.size())));
  EXPECT_LT(PeakResidentBytes() - before, int64_t{64} << 20);
}

// A small picture with some colour in it, in a format FreeImage writes.
std::vector<uint8_t> Encoded(FREE_IMAGE_FORMAT format, int bits = 24) {
  FIBITMAP* bitmap = FreeImage_Allocate(24, 16, bits);
  for (int y = 0; y < 16; ++y) std::memset(FreeImage_GetScanLine(bitmap, y), 40 + 8 * y, FreeImage_GetPitch(bitmap));
  return EncodeAndUnload(bitmap, format, 0);
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 24 x 16 BMP whose info header is the 124-byte fifth version (with colour
// masks and a colour space), as newer painting programs write it.
std::vector<uint8_t> BmpWithVersion5Header() {
  constexpr uint32_t kInfo = 124;
  constexpr uint32_t kPixels = 24 * 16 * 4;
  std::vector<uint8_t> bmp = {'B', 'M'};
  PutLittleEndian(bmp, 14 + kInfo + kPixels, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 14 + kInfo, 4);
  PutLittleEndian(bmp, kInfo, 4);
  PutLittleEndian(bmp, 24, 4);
  PutLittleEndian(bmp, 16, 4);
  PutLittleEndian(bmp, 1, 2);   // planes
  PutLittleEndian(bmp, 32, 2);  // bits per pixel
  PutLittleEndian(bmp, 3, 4);   // bit fields
  PutLittleEndian(bmp, kPixels, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 0, 4);
  for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutLittleEndian(bmp, mask, 4);
  PutLittleEndian(bmp, 0x73524742, 4);  // sRGB
  bmp.resize(14 + kInfo, 0);            // end points, gamma, intent, profile
  for (uint32_t i = 0; i < 24 * 16; ++i) PutLittleEndian(bmp, 0xFF2060A0u, 4);
  return bmp;
}

TEST(Pixmap, OnlyJpegPngAndBmpPicturesReachADecoder) {
  // The TGA decoder takes a file by its footer alone, and reads what the
  // header does not hold.
  std::vector<uint8_t> footer(24, 0);
  std::memcpy(footer.data() + 6, "TRUEVISION-XFILE.", 18);
  struct Case {
    const char* kind;
    std::vector<uint8_t> bytes;
    bool decoded;
  };
  const std::vector<Case> cases = {
      {"JPEG", MakeJpeg(24, 16), true},   {"PNG", EncodePng(*Gradient(24, 16), 5), true},
      {"BMP", Encoded(FIF_BMP), true},    {"GIF", Encoded(FIF_GIF, 8), false},
      {"TIFF", Encoded(FIF_TIFF), false}, {"TGA", Encoded(FIF_TARGA), false},
      {"PPM", Encoded(FIF_PPM), false},   {"a TGA footer", footer, false},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.kind;
    const auto size = static_cast<int64_t>(c.bytes.size());
    int width = 0;
    int height = 0;
    EXPECT_EQ(ProbePictureSize(c.bytes.data(), size, width, height), c.decoded) << c.kind;
    const PixmapPtr pixmap = DecodePixmap(c.bytes.data(), size);
    EXPECT_EQ(pixmap != nullptr, c.decoded) << c.kind;
    if (pixmap) {
      EXPECT_EQ(pixmap->Width(), 24) << c.kind;
    }
  }
  // A BMP passes by its file header's tag, whatever version of info header follows.
  const std::vector<uint8_t> bmp = BmpWithVersion5Header();
  EXPECT_EQ(ReadablePictureFormat(bmp.data(), static_cast<int64_t>(bmp.size())), FIF_BMP);
}

TEST(Pixmap, DamagedPicturesDecodeToNullOrAPictureNeverACrash) {
  const std::vector<uint8_t> png = EncodePng(*Gradient(64, 48), 5);
  const std::vector<std::vector<uint8_t>> sources = {png, MakeJpeg(64, 48), Encoded(FIF_BMP)};
  uint32_t seed = 7;
  for (const std::vector<uint8_t>& source : sources) {
    for (int cut = 1; cut <= 10; ++cut) {
      const int64_t length = static_cast<int64_t>(source.size()) * cut / 11;
      const PixmapPtr pixmap = DecodePixmap(source.data(), length);
      if (pixmap) {
        EXPECT_GT(pixmap->Width(), 0);
      }
    }
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> damaged = source;
      for (int flip = 0; flip < 4; ++flip) {
        seed = seed * 1103515245u + 12345u;
        damaged[(seed >> 8) % damaged.size()] ^= static_cast<uint8_t>(seed >> 24);
      }
      const PixmapPtr pixmap = DecodePixmap(damaged.data(), static_cast<int64_t>(damaged.size()), 32);
      if (pixmap) {
        EXPECT_GT(pixmap->Height(), 0);
      }
    }
  }
}

TEST(Pixmap, LoadsFromFilesAndStreams) {
  TempFolder folder;
  const std::vector<uint8_t> png = EncodePng(*Gradient(8, 4), 5);
  folder.WriteFile("a.png", std::string(png.begin(), png.end()));
  const PixmapPtr fromFile = LoadPixmap(folder / "a.png");
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(8, fromFile->Width());
  EXPECT_FALSE(LoadPixmap(folder / "missing.png"));

  const auto stream = TStream::FromBytes();
  stream->WriteInt(7);
  ASSERT_TRUE(SavePixmapPng(*fromFile, *stream, 5));
  stream->WriteInt(9);
  stream->Seek(4);
  ASSERT_TRUE(LoadPixmapFromStream(*stream, static_cast<int64_t>(png.size())));
  EXPECT_EQ(9, stream->ReadInt());
  stream->Seek(4);
  EXPECT_FALSE(LoadPixmapFromStream(*stream, 1000000));
  // Bytes that are no picture are passed over all the same.
  stream->Seek(0);
  EXPECT_FALSE(LoadPixmapFromStream(*stream, 4));
  EXPECT_EQ(stream->Pos(), 4);
}

TEST(Pixmap, APictureFileIsDecodedOnlyWhenItsPictureCouldFillIt) {
  // Files of 40 MB whose first bytes are given and the rest a hole (zeros):
  // past the 32 MB any file may take, the picture its header declares must
  // be able to fill them. The check reads no more than the file's head.
  constexpr int64_t kLength = int64_t{40} << 20;
  BmpFile large;  // 4000 x 3000 at 24 bits: 36 MB of rows
  large.width = 4000;
  large.height = 3000;
  large.info_bytes = 40;
  const std::vector<uint8_t> small_png = EncodePng(*Gradient(64, 64), 5);
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    bool may;
    int64_t bytes_read;
  };
  const Case cases[] = {
      {"a PNG of 64 x 64 pixels", {small_png.begin(), small_png.begin() + 33}, false,
       kPictureSignatureBytes + kPictureHeadBytes},
      {"no picture's first bytes", std::vector<uint8_t>(100, 'x'), false, kPictureSignatureBytes},
      {"a BMP of 4000 x 3000 pixels", large.Bytes(), true, kPictureSignatureBytes + kPictureHeadBytes},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder / "picture";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.head.data()), std::ssize(c.head));
    std::filesystem::resize_file(path, static_cast<uintmax_t>(kLength));
    const auto stream = TStream::OpenRead(path);
    const int64_t read_before = BytesReadSoFar();
    EXPECT_EQ(MayDecodePictureFile(PictureInput(*stream, 0, kLength)), c.may) << c.what;
    // (the count itself is read from a file of about a hundred bytes)
    EXPECT_NEAR(BytesReadSoFar() - read_before, c.bytes_read, 4096) << c.what;
  }
}

TEST(Pixmap, WindowSharesPixelsAndKeepsThePitch) {
  const PixmapPtr whole = Gradient(16, 8);
  const PixmapPtr window = whole->Window(4, 2, 8, 4);
  EXPECT_EQ(8, window->Width());
  EXPECT_EQ(16 * 4, window->Pitch());
  EXPECT_EQ(16, window->RowLength());
  EXPECT_EQ(whole->PixelAt(4, 2), window->PixelAt(0, 0));
  window->PixelAt(1, 1)[0] = 99;
  EXPECT_EQ(99, whole->PixelAt(5, 3)[0]);
  const PixmapPtr packed = window->Copy();
  EXPECT_EQ(8 * 4, packed->Pitch());
  EXPECT_EQ(0, std::memcmp(packed->PixelAt(0, 3), whole->PixelAt(4, 5), 8 * 4));
}

TEST(PixmapDeathTest, WindowOutsideThePictureIsAProgramError) {
  const PixmapPtr whole = Gradient(16, 8);
  EXPECT_EXIT(whole->Window(10, 0, 8, 8), testing::ExitedWithCode(255), "outside");
  EXPECT_EXIT(TPixmap::Create(0, 5), testing::ExitedWithCode(255), "not valid");
}

TEST(Pixmap, ResizeAndThumbnailKeepUniformColour) {
  const PixmapPtr flat = TPixmap::Create(300, 200);
  flat->Fill(10, 200, 30, 255);
  const PixmapPtr resized = flat->Resized(512, 256);
  EXPECT_EQ(512, resized->Width());
  EXPECT_EQ(256, resized->Height());
  for (const auto& [x, y] : {std::pair{0, 0}, {511, 255}, {250, 100}}) {
    const uint8_t* p = resized->PixelAt(x, y);
    EXPECT_NEAR(10, p[0], 1);
    EXPECT_NEAR(200, p[1], 1);
    EXPECT_NEAR(255, p[3], 1);
  }
  const PixmapPtr thumb = flat->Thumbnail(60);
  EXPECT_EQ(60, thumb->Width());
  EXPECT_EQ(40, thumb->Height());
  // A window resamples only its own rectangle.
  const PixmapPtr half = Gradient(64, 64);
  half->Window(32, 0, 32, 64)->Fill(255, 0, 0, 255);
  const PixmapPtr right = half->Window(32, 0, 32, 64)->Resized(8, 8);
  EXPECT_EQ(255, right->PixelAt(0, 0)[0]);
  EXPECT_EQ(0, right->PixelAt(0, 0)[1]);
}

TEST(Pixmap, HalvedAveragesBlocksDownToOnePixel) {
  const PixmapPtr p = TPixmap::Create(4, 2);
  p->Fill(0, 0, 0, 255);
  p->PixelAt(0, 0)[0] = 100;
  p->PixelAt(1, 1)[0] = 201;  // (0 + 100 + 0 + 201) / 4 rounds to 75
  const PixmapPtr half = p->Halved();
  ASSERT_EQ(2, half->Width());
  ASSERT_EQ(1, half->Height());
  EXPECT_EQ(75, half->PixelAt(0, 0)[0]);
  EXPECT_EQ(0, half->PixelAt(1, 0)[0]);
  const PixmapPtr row = half->Halved();  // 2x1: only the width halves
  EXPECT_EQ(1, row->Width());
  EXPECT_EQ(1, row->Height());
  EXPECT_EQ(38, row->PixelAt(0, 0)[0]);
  EXPECT_EQ(255, row->PixelAt(0, 0)[3]);
  const PixmapPtr odd = TPixmap::Create(5, 3)->Halved();
  EXPECT_EQ(2, odd->Width());
  EXPECT_EQ(1, odd->Height());
}

// Opaque red beside fully transparent green: the mipmap level and the resized
// picture are red where they are see-through, not the olive of the two; where
// no pixel has alpha the plain colours stay.
TEST(Pixmap, HalvedAndResizedWeighColourByAlpha) {
  const PixmapPtr p = TPixmap::Create(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* pixel = p->PixelAt(x, y);
      const bool red = x % 2 == 0;
      pixel[0] = red ? 255 : 0;
      pixel[1] = red ? 0 : 255;
      pixel[2] = 0;
      pixel[3] = red ? 255 : 0;
    }
  }
  p->SetHasAlpha(true);
  const PixmapPtr half = p->Halved();
  for (int x = 0; x < 2; ++x) EXPECT_EQ(At(*half, x, 0), (Rgba{255, 0, 0, 128}));
  // A column of two, clear green below red, halves the same way.
  const PixmapPtr pair = TPixmap::Create(1, 2);
  std::copy_n(p->PixelAt(0, 0), 4, pair->PixelAt(0, 0));
  std::copy_n(p->PixelAt(1, 0), 4, pair->PixelAt(0, 1));
  EXPECT_EQ(At(*pair->Halved(), 0, 0), (Rgba{255, 0, 0, 128}));
  const PixmapPtr clear = TPixmap::Create(2, 2);
  clear->Fill(0, 200, 0, 0);
  EXPECT_EQ(At(*clear->Halved(), 0, 0), (Rgba{0, 200, 0, 0}));

  // Resized to 3 x 1: every pixel a blend of red and clear green.
  const PixmapPtr resized = p->Resized(3, 1);
  for (int x = 0; x < 3; ++x) {
    const Rgba pixel = At(*resized, x, 0);
    EXPECT_EQ(pixel[0], 255) << x;
    EXPECT_EQ(pixel[1], 0) << x;
    EXPECT_GT(pixel[3], 0) << x;
    EXPECT_LT(pixel[3], 255) << x;
  }
}

TEST(Pixmap, PasteBlendsBySourceAlphaAndFactorAndClips) {
  const PixmapPtr target = TPixmap::Create(4, 4);
  target->Fill(0, 0, 200, 255);
  const PixmapPtr icon = TPixmap::Create(3, 3);
  icon->Fill(255, 0, 0, 255);
  icon->PixelAt(0, 0)[3] = 0;       // a transparent corner leaves the target alone
  target->Paste(*icon, 2, 1, 255);  // reaches past the right and bottom edges
  EXPECT_EQ(200, target->PixelAt(2, 1)[2]);
  EXPECT_EQ(0, target->PixelAt(2, 1)[0]);
  EXPECT_EQ(255, target->PixelAt(3, 1)[0]);
  EXPECT_EQ(0, target->PixelAt(3, 1)[2]);
  EXPECT_EQ(255, target->PixelAt(2, 3)[0]);
  EXPECT_EQ(0, target->PixelAt(1, 2)[0]);  // left of the icon
  EXPECT_EQ(0, target->PixelAt(3, 0)[0]);  // above it
  target->Fill(0, 0, 0, 255);
  target->Paste(*icon, 0, 0, 200);
  EXPECT_EQ(200, target->PixelAt(1, 1)[0]);
  EXPECT_EQ(255, target->PixelAt(1, 1)[3]);
}

TEST(Pixmap, MaskColourClearsOnlyThatColour) {
  const PixmapPtr pixmap = TPixmap::Create(2, 1);
  pixmap->Fill(0, 0, 0, 255);
  pixmap->PixelAt(1, 0)[2] = 1;
  pixmap->MaskColour(0, 0, 0);
  EXPECT_EQ(0, pixmap->PixelAt(0, 0)[3]);
  EXPECT_EQ(255, pixmap->PixelAt(1, 0)[3]);
}

TEST(Pixmap, LargeBuffersAreReused) {
  const uint8_t* first = nullptr;
  {
    const PixmapPtr big = TPixmap::Create(1024, 1024, false);
    first = big->Pixels();
  }
  const PixmapPtr again = TPixmap::Create(1024, 1000, false);
  EXPECT_EQ(first, again->Pixels());
}

}  // namespace
