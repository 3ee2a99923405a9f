// The direct JPEG decoder: the same pixels as FreeImage's loader at every DCT
// scale, for every coding (sequential, progressive, arithmetic, restarts) and
// colour model (colour, grey, CMYK, YCCK); a picture cut short is read as far
// as it goes, with the decoder's words; and the records a stranger's file can
// be (scans repeated thousands of times, data stopping at a marker, arithmetic
// coding with no data at all) cost no more than the picture they show.
#include "platform/pictures/jpeg_decoder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "support/crafted_jpeg.h"
#include "support/encoded_bitmap.h"
#include "support/exif_jpeg.h"
#include "support/freeimage_reading.h"
#include "support/libjpeg_file.h"
#include "support/pixel_compare.h"

namespace {

// A JPEG of colour gradients (components 3) or of grey (1), written by
// FreeImage in one scan or, progressive, in several.
std::vector<uint8_t> GradientJpeg(int width, int height, int components, bool progressive = false) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, components * 8);
  if (components == 1) {
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  }
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) line[x * components + c] = static_cast<BYTE>((x * (c + 1) + y * 3) & 255);
    }
  }
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYGOOD | (progressive ? JPEG_PROGRESSIVE : 0));
}

// FreeImage's decode with a size hint (for a longer side n, n / d gives 1/d),
// as an RGBA picture.
PixmapPtr FreeImageAt(const std::vector<uint8_t>& jpeg, int size_hint) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()));
  FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_JPEG, memory, size_hint << 16);
  FreeImage_CloseMemory(memory);
  if (!bitmap) return nullptr;
  PixmapPtr picture = RgbaCopyOfBitmap(bitmap);
  FreeImage_Unload(bitmap);
  return picture;
}

// The decoder's picture is FreeImage's, pixel for pixel; when FreeImage
// refuses the bytes, so does the decoder.
void ExpectFreeImagesPixels(const std::vector<uint8_t>& jpeg, int longer_side, int denominator) {
  const PixmapPtr picture = DecodeJpegRgba(jpeg.data(), std::ssize(jpeg), denominator);
  const PixmapPtr expected = FreeImageAt(jpeg, longer_side / denominator);
  ASSERT_EQ(picture != nullptr, expected != nullptr);
  if (!expected) return;
  EXPECT_FALSE(picture->HasAlpha());
  ExpectSamePixels(*picture, *expected);
}

std::vector<std::string> MessagesOf(const std::vector<uint8_t>& jpeg, int denominator, PixmapPtr* picture = nullptr) {
  DecoderMessages messages;
  const PixmapPtr decoded = DecodeJpegRgba(jpeg.data(), std::ssize(jpeg), denominator);
  if (picture) *picture = decoded;
  return messages.Take();
}

bool Says(const std::vector<std::string>& said, const std::string& words) {
  for (const std::string& message : said) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

// Sets the picture byte limit for one test.
class PictureByteLimitFor {
 public:
  explicit PictureByteLimitFor(int64_t bytes) : saved_(PictureByteLimit()) { SetPictureByteLimit(bytes); }
  ~PictureByteLimitFor() { SetPictureByteLimit(saved_); }

 private:
  int64_t saved_;
};

const Rgba kMidGrey = {128, 128, 128, 255};

}  // namespace

TEST(JpegDecoder, GivesFreeImagesPixelsInEveryCodingAndColourModelAtEveryScale) {
  const LibjpegOptions cmyk{.colour = JCS_CMYK};
  const LibjpegOptions ycck{.colour = JCS_CMYK, .stored = JCS_YCCK};
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
  } cases[] = {
      {"colour", GradientJpeg(203, 157, 3)},
      {"grey", GradientJpeg(203, 157, 1)},
      {"colour, progressive", GradientJpeg(203, 157, 3, true)},
      {"grey, progressive", LibjpegEncode(203, 157, {.colour = JCS_GRAYSCALE, .progressive = true})},
      {"4:4:4, progressive", LibjpegEncode(203, 157, {.progressive = true, .luma_sampling = 0x11, .quality = 95})},
      {"arithmetic", LibjpegEncode(203, 157, {.arithmetic = true, .quality = 30})},
      {"arithmetic, progressive", LibjpegEncode(203, 157, {.progressive = true, .arithmetic = true})},
      {"restarts every row", LibjpegEncode(203, 157, {.restart_rows = 1})},
      {"restarts, progressive", LibjpegEncode(203, 157, {.progressive = true, .restart_rows = 2})},
      {"CMYK", LibjpegEncode(203, 157, cmyk)},
      {"CMYK, progressive", LibjpegEncode(203, 157, {.colour = JCS_CMYK, .progressive = true})},
      {"YCCK", LibjpegEncode(203, 157, ycck)},
      {"YCCK, arithmetic", LibjpegEncode(203, 157, {.colour = JCS_CMYK, .stored = JCS_YCCK, .arithmetic = true})},
  };
  for (const auto& c : cases) {
    for (const int denominator : {1, 2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << c.name << ", 1/" << denominator);
      ExpectFreeImagesPixels(c.jpeg, 203, denominator);
    }
  }
}

// Pictures of 12 megapixels in several scans (72 MB of coefficients) whose
// smooth content takes a few hundred kilobytes (a coefficient guard once
// refused them; their coefficients are kept compact now, or they are few
// enough for libjpeg's arrays), and a flat
// arithmetic-coded one whose data ends long before its blocks do: arithmetic
// coding reads zeros past its data by design, and its last rows come from
// them. Each gives the pixels libjpeg's own decode gives.
TEST(JpegDecoder, LargeSmoothPicturesOfFewBytesShowWhole) {
  const auto sky = [](int x, int y, int c) {
    return static_cast<uint8_t>(c == 2 ? 255 - y / 40 : (x / 50 + y / 30 + c * 40) & 255);
  };
  const auto flat = [](int, int, int c) { return static_cast<uint8_t>(c == 0 ? 200 : c == 1 ? 40 : 90); };
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
    int longer_side;
  } cases[] = {
      {"sky, progressive", LibjpegEncode(4000, 3000, {.progressive = true, .luma_sampling = 0x11}, sky), 4000},
      {"sky, arithmetic progressive", LibjpegEncode(4000, 3000, {.progressive = true, .arithmetic = true}, sky), 4000},
      {"flat, arithmetic", LibjpegEncode(2048, 2048, {.arithmetic = true}, flat), 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.jpeg.size() << " bytes");
    ASSERT_LT(c.jpeg.size(), 400u * 1024);
    DecoderMessages messages;
    ASSERT_TRUE(DecodeJpegRgba(c.jpeg.data(), std::ssize(c.jpeg), 4));
    EXPECT_TRUE(messages.Take().empty());
    ExpectFreeImagesPixels(c.jpeg, c.longer_side, 4);
  }
}

// Once a JPEG's data ends, the rest of it comes out as libjpeg would make it
// block by block (the grey of no data, through CMYK's conversion too), in one
// go for a single scan; a picture of several scans shows the scans that came.
// The pixels are FreeImage's all the same.
TEST(JpegDecoder, ACutJpegGivesFreeImagesPixelsAtEveryScale) {
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
  } cases[] = {
      {"colour", GradientJpeg(203, 157, 3)},
      {"grey", GradientJpeg(203, 157, 1)},
      {"colour, progressive", GradientJpeg(203, 157, 3, true)},
      {"CMYK", LibjpegEncode(203, 157, {.colour = JCS_CMYK})},
      {"YCCK, progressive", LibjpegEncode(203, 157, {.colour = JCS_CMYK, .stored = JCS_YCCK, .progressive = true})},
  };
  for (const auto& c : cases) {
    for (const int share : {3, 6, 9}) {
      const std::vector<uint8_t> cut(c.jpeg.begin(), c.jpeg.begin() + std::ssize(c.jpeg) * share / 10);
      for (const int denominator : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message() << c.name << ", cut at " << share << "/10, 1/" << denominator);
        ExpectFreeImagesPixels(cut, 203, denominator);
      }
    }
  }
}

TEST(JpegDecoder, RefusesWhatIsNoJpeg) {
  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  EXPECT_FALSE(DecodeJpegRgba(text.data(), std::ssize(text), 1));
  EXPECT_FALSE(DecodeJpegRgba(nullptr, 0, 1));
}

// The JPEG with its frame header made to declare width x height: its data
// runs out after the first few blocks.
std::vector<uint8_t> Declaring(std::vector<uint8_t> jpeg, int width, int height) {
  for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
      jpeg[at + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[at + 6] = static_cast<uint8_t>(height);
      jpeg[at + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[at + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

std::vector<uint8_t> DeclaringJpeg(int width, int height) {
  return Declaring(GradientJpeg(64, 64, 3), width, height);
}

// Toward a size, a JPEG far larger than its data comes out at its DCT scale
// with the rest grey, and one that passes the byte cap even at 1/8 (over two
// thousand million pixels) is refused.
TEST(JpegDecoder, AJpegDeclaringMoreThanItsDataHoldsIsGreyBeyondItOrRefused) {
  const std::vector<uint8_t> large = DeclaringJpeg(16000, 12000);
  const PixmapPtr picture = DecodePixmap(large.data(), std::ssize(large), 64);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 2000);
  EXPECT_EQ(picture->Height(), 1500);
  for (const auto& [x, y] : {std::pair{1000, 1000}, std::pair{1999, 1499}, std::pair{0, 1499}}) {
    EXPECT_EQ(At(*picture, x, y), kMidGrey) << x << "," << y;
  }
  const std::vector<uint8_t> enormous = DeclaringJpeg(65000, 40000);
  EXPECT_FALSE(DecodePixmap(enormous.data(), std::ssize(enormous), 64));
}

// A JPEG whose cost only its declared size bounds (several scans keep every
// coefficient of the picture; arithmetic coding decodes any number of blocks
// from no bits) may declare as many pixels as the byte limit holds, CMYK ones
// included, however small it is asked for; past that it is refused with the
// decoder's words. A sequential Huffman-coded one is bounded by its scaled
// picture alone.
TEST(JpegDecoder, AJpegOfSeveralScansOrArithmeticCodingDeclaresAtMostTheLimit) {
  const PictureByteLimitFor limit(int64_t{1024} * 1024 * 4);
  const struct {
    const char* name;
    std::function<std::vector<uint8_t>(int width)> jpeg;
    const char* words;
  } cases[] = {
      {"progressive", [](int width) { return Declaring(GradientJpeg(64, 64, 3, true), width, 1024); },
       "in several scans"},
      {"arithmetic", [](int width) { return ArithmeticWithoutData(width, 1024, false); }, "coded arithmetically"},
      {"arithmetic CMYK", [](int width) { return ArithmeticWithoutData(width, 1024, false, 4); },
       "coded arithmetically"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixmapPtr picture;
    EXPECT_FALSE(Says(MessagesOf(c.jpeg(1024), 8, &picture), "a picture may have"));
    EXPECT_TRUE(picture);
    const std::vector<std::string> said = MessagesOf(c.jpeg(1025), 8, &picture);
    EXPECT_FALSE(picture);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "the picture declares 1025 x 1024 pixels " + std::string(c.words) +
                           ", more than the 1048576 a picture may have");
  }
  const std::vector<uint8_t> sequential = DeclaringJpeg(4096, 4096);
  EXPECT_TRUE(DecodePixmap(sequential.data(), std::ssize(sequential), 512));
}

// The progressive record of a few kilobytes declaring 5700 x 5700 pixels whose
// one DC scan, with no data, comes hundreds of times: the decode stops where
// the data does, at the first.
TEST(JpegDecoder, ADcScanWithoutDataRepeatedEndsTheDecodeAtTheFirst) {
  PixmapPtr picture;
  const std::vector<std::string> said = MessagesOf(RepeatedEmptyDcScans(5700, 300), 8, &picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 713);
  EXPECT_EQ(At(*picture, 700, 700), kMidGrey);
  EXPECT_EQ(said, std::vector<std::string>{"Corrupt JPEG data: premature end of data segment"});
}

// Scans past the number any encoder writes, or that pass over the blocks more
// often than any encoder's do (an AC scan of end-of-band runs is a pass for a
// few bytes), are not read: the picture shows the scans before them, exactly.
TEST(JpegDecoder, ScansPastTheLimitsAreLeftOutAndThePictureShowsThoseBefore) {
  // Photos of their own ten scans, then end-of-band scans of luma (two thirds
  // of the blocks each in 4:2:0) or of blue chroma (a tenth when luma is
  // sampled four times across and twice down).
  const auto with_scans = [](int luma_sampling, uint8_t component, int repeats) {
    const std::vector<uint8_t> bytes = LibjpegEncode(256, 192, {.progressive = true, .luma_sampling = luma_sampling});
    const int sampling = component == 1 ? luma_sampling : 0x11;
    const std::vector<uint8_t> runs = EndOfBandRuns(ComponentBlocks(256, 192, sampling, luma_sampling));
    JpegWriter more;
    more.HuffmanTable(1, 0, AcRunTable());
    for (int i = 0; i < repeats; ++i) more.Scan({component}, 1, 63, 0, 0).Data(runs);
    const std::vector<uint8_t> scans = more.End();
    // The photo without its end marker, the scans without their start marker.
    std::vector<uint8_t> joined(bytes.begin(), bytes.end() - 2);
    joined.insert(joined.end(), scans.begin() + 2, scans.end());
    return joined;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
    std::vector<uint8_t> photo;
    const char* words;
  } cases[] = {
      {"luma", with_scans(0x22, 1, 60), with_scans(0x22, 1, 0),
       "scans that pass over the picture's blocks more than 16 times: shown as far as its first 26 scans"},
      {"chroma", with_scans(0x42, 2, 150), with_scans(0x42, 2, 0),
       "a picture of more than 100 scans: shown as far as its first 100 scans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixmapPtr picture;
    const std::vector<std::string> said = MessagesOf(c.jpeg, 1, &picture);
    ASSERT_TRUE(picture);
    const PixmapPtr whole = DecodeJpegRgba(c.photo.data(), std::ssize(c.photo), 1);
    ASSERT_TRUE(whole);
    ExpectSamePixels(*picture, *whole);
    EXPECT_TRUE(Says(said, c.words)) << testing::PrintToString(said);
  }
}

// A sequential JPEG with a restart marker after every block whose data stops
// at a comment: libjpeg would walk every block after it, looking for the
// restart marker each time, with a warning each. The band where the data
// stopped comes out as decoded; the rest is the grey of no data, at once.
TEST(JpegDecoder, DataStoppingAtAMarkerAmidRestartsEndsTheDecode) {
  const std::vector<uint8_t> jpeg = RestartsUntilComment(2048, 2048, 4);
  PixmapPtr picture;
  const std::vector<std::string> said = MessagesOf(jpeg, 1, &picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(At(*picture, 0, 0), kMidGrey);
  EXPECT_EQ(At(*picture, 100, 0), kMidGrey);
  for (const auto& [x, y] : {std::pair{0, 8}, std::pair{100, 100}, std::pair{2047, 2047}}) {
    EXPECT_EQ(At(*picture, x, y), kMidGrey) << x << "," << y;
  }
  EXPECT_EQ(said.size(), 1u);
}

// FreeImage's EXIF reader follows a damaged directory out of its block (a
// crash the picture fuzz target found): the size is read, and the picture
// decoded, without it, CMYK pictures included.
TEST(JpegDecoder, ADamagedExifBlockNeverReachesFreeImage) {
  for (const bool cmyk : {false, true}) {
    const std::vector<uint8_t> good =
        WithExifOrientation(cmyk ? LibjpegEncode(40, 30, {.colour = JCS_CMYK}) : GradientJpeg(40, 30, 3), 1);
    // The TIFF block's first directory offset is at 16, its entry count at 20.
    for (const auto& [at, damage] : {std::pair<size_t, std::vector<uint8_t>>{16, {1, 0, 0, 0}},
                                     std::pair<size_t, std::vector<uint8_t>>{20, {0xFF, 0xFF, 0, 1}}}) {
      SCOPED_TRACE(std::string(cmyk ? "CMYK, " : "") + "damage at " + std::to_string(at));
      std::vector<uint8_t> bytes = good;
      std::copy(damage.begin(), damage.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
      int width = 0;
      int height = 0;
      ASSERT_TRUE(ProbePictureSize(bytes.data(), std::ssize(bytes), width, height));
      EXPECT_EQ(width, 40);
      EXPECT_EQ(height, 30);
      const PixmapPtr picture = DecodePixmap(bytes.data(), std::ssize(bytes), 20);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), 20);
    }
  }
}

// A JPEG cut short decodes (its rest grey) and says so; the words reach the
// collectors of the thread that decoded it, and only those.
TEST(JpegDecoder, ACutJpegDecodesAndSaysSo) {
  const std::vector<uint8_t> whole = GradientJpeg(64, 64, 3);
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ssize(whole) * 2 / 3);
  DecoderMessages messages;
  std::vector<std::string> elsewhere = {"not run"};
  std::thread other([&] {
    DecoderMessages others;
    ASSERT_TRUE(DecodePixmap(whole.data(), std::ssize(whole)));
    elsewhere = others.Take();
  });
  other.join();
  EXPECT_TRUE(elsewhere.empty());
  ASSERT_TRUE(DecodePixmap(cut.data(), std::ssize(cut)));
  EXPECT_EQ(messages.Take(), std::vector<std::string>{"Premature end of JPEG file"});
  EXPECT_TRUE(messages.Take().empty());
}
