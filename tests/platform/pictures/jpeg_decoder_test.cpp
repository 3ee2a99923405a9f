// The direct JPEG decoder: the same pixels as FreeImage's loader at every DCT
// scale, for every coding (sequential, progressive, arithmetic, restarts, scan
// scripts of their own) and colour model (colour, grey, CMYK with or without
// Adobe's marker, YCCK), with libjpeg's arrays or the compact store; a picture
// cut short is read as far as it goes, and one damaged within a scan keeps
// the scans after it, with the decoder's words; and the records a stranger's
// file can be (scans repeated thousands of times, data stopping at a marker,
// arithmetic coding with no data at all) cost no more than the picture they
// show.
#include "platform/pictures/jpeg_decoder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "support/run_process.h"
#include "support/temp_folder.h"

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

// The decoder's picture is FreeImage's (libjpeg's own decode) of the same
// bytes, or of `reference` when given, pixel for pixel; when FreeImage
// refuses them, so does the decoder.
void ExpectFreeImagesPixels(const std::vector<uint8_t>& jpeg, int longer_side, int denominator,
                            const std::vector<uint8_t>* reference = nullptr,
                            JpegCoefficients coefficients = JpegCoefficients::kAsTheyFit) {
  const PixmapPtr picture = DecodeJpegRgba(jpeg.data(), std::ssize(jpeg), denominator, coefficients);
  const PixmapPtr expected = FreeImageAt(reference ? *reference : jpeg, longer_side / denominator);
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
// one DC scan, with no data, comes hundreds of times: each scan is left where
// its data stops, at its start, and the scans stop where they would pass over
// more blocks than 16 passes over the largest picture would.
TEST(JpegDecoder, ADcScanWithoutDataRepeatedIsLeftAtItsStartEachTime) {
  PixmapPtr picture;
  const std::vector<std::string> said = MessagesOf(RepeatedEmptyDcScans(5700, 300), 8, &picture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 713);
  EXPECT_EQ(At(*picture, 700, 700), kMidGrey);
  EXPECT_EQ(said,
            (std::vector<std::string>{
                "Corrupt JPEG data: premature end of data segment",
                "scans that pass over the picture's blocks more than 65 times: shown as far as its first 65 scans"}));
}

// Scans past the number any encoder writes, or that pass over more blocks than
// 16 passes over the largest picture the byte limit lets in would (an AC scan
// of end-of-band runs is a pass for a few bytes), are not read: the picture
// shows the scans before them, exactly. A picture of a quarter of that size
// may make 64 passes.
TEST(JpegDecoder, ScansPastTheLimitsAreLeftOutAndThePictureShowsThoseBefore) {
  // At most 1024 x 1024 pixels: 16 passes over its 24576 blocks in 4:2:0.
  const PictureByteLimitFor limit(int64_t{1024} * 1024 * 4);
  // Photos of their own ten scans (5.33 passes in 4:2:0), then end-of-band
  // scans of luma (two thirds of the blocks each in 4:2:0) or of blue chroma
  // (a tenth when luma is sampled four times across and twice down).
  const auto with_scans = [](int side, int luma_sampling, uint8_t component, int repeats) {
    const std::vector<uint8_t> bytes =
        LibjpegEncode(side, side * 3 / 4, {.progressive = true, .luma_sampling = luma_sampling});
    const int sampling = component == 1 ? luma_sampling : 0x11;
    const std::vector<uint8_t> runs = EndOfBandRuns(ComponentBlocks(side, side * 3 / 4, sampling, luma_sampling));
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
    const char* words;  // none: the picture shows whole
  } cases[] = {
      {"luma, 1024 x 768", with_scans(1024, 0x22, 1, 60), with_scans(1024, 0x22, 1, 0),
       "scans that pass over the picture's blocks more than 21 times: shown as far as its first 34 scans"},
      {"luma, 512 x 384, 63 passes", with_scans(512, 0x22, 1, 87), with_scans(512, 0x22, 1, 0), nullptr},
      {"chroma", with_scans(256, 0x42, 2, 150), with_scans(256, 0x42, 2, 0),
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
    if (c.words) {
      EXPECT_TRUE(Says(said, c.words)) << testing::PrintToString(said);
    } else {
      EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
    }
  }
}

// A photo of several scans (progressive, or a scan for each component) with
// two bytes of damage a third of the way into one of its scans, making a
// marker there: a restart marker it does not expect (FF D0), or a marker no
// file may have (FF 45, passed over as FreeImage's loader passes it over).
// The rest of that scan has no data, and the scans after it still refine the
// picture, as in FreeImage's decode (libjpeg's own, which reads on to the next
// marker), with libjpeg's arrays or the compact store.
TEST(JpegDecoder, DamageInAScanOfSeveralKeepsTheScansAfterIt) {
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
    int scans;
  } photos[] = {
      {"progressive", LibjpegEncode(320, 240, {.progressive = true, .quality = 90}), 10},
      {"a scan per component", LibjpegEncode(320, 240, {.quality = 90, .scans = ScanPerComponent(3)}), 3},
  };
  for (const auto& photo : photos) {
    for (const uint8_t marker : {0xD0, 0x45}) {
      for (int scan = 1; scan <= photo.scans; ++scan) {
        const std::vector<uint8_t> damaged = WithMarkerInScan(photo.jpeg, scan, marker);
        ASSERT_NE(damaged, photo.jpeg);
        for (const int denominator : {1, 4}) {
          SCOPED_TRACE(testing::Message() << photo.name << ", FF " << std::hex << int{marker} << std::dec << " in scan "
                                          << scan << ", 1/" << denominator);
          ExpectFreeImagesPixels(damaged, 320, denominator);
          ExpectFreeImagesPixels(damaged, 320, denominator, nullptr, JpegCoefficients::kCompact);
        }
      }
    }
  }
}

// Damage that makes a marker only the start of a picture has (a second
// start-of-image marker, FF D8, or a frame's, FF C2) ends the scans there:
// libjpeg's own decode refuses the file at it, the decoder shows the scans
// that came, as it shows those of the file cut where the damage is.
TEST(JpegDecoder, DamageThatStartsAPictureEndsTheScansThere) {
  const std::vector<uint8_t> photo = LibjpegEncode(320, 240, {.progressive = true, .quality = 90});
  for (const uint8_t marker : {0xD8, 0xC2}) {
    const std::vector<uint8_t> damaged = WithMarkerInScan(photo, 4, marker);
    const auto at = std::mismatch(photo.begin(), photo.end(), damaged.begin()).first;
    const std::vector<uint8_t> cut(photo.begin(), at);
    EXPECT_FALSE(FreeImageAt(damaged, 0));
    for (const int denominator : {1, 2, 8}) {
      SCOPED_TRACE(testing::Message() << "FF " << std::hex << int{marker} << std::dec << ", 1/" << denominator);
      ExpectFreeImagesPixels(damaged, 320, denominator, &cut);
    }
    EXPECT_EQ(MessagesOf(damaged, 1), std::vector<std::string>{"Corrupt JPEG data: premature end of data segment"});
  }
}

// JPEGs written with scan scripts of their own by jpegtran -scans: a scan for
// each coefficient of a grey picture (64 passes over its blocks) and the 100
// scans a script may have of a colour one (51 passes in 4:2:0). Each shows
// whole, without a word, as libjpeg's own decode gives it.
TEST(JpegDecoder, PicturesOfEveryScanScriptShowWhole) {
  const TempFolder folder;
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
    std::vector<jpeg_scan_info> scans;
  } cases[] = {
      {"grey, a scan per coefficient", LibjpegEncode(1024, 768, {.colour = JCS_GRAYSCALE, .quality = 90}),
       ScanPerCoefficient()},
      {"colour, 100 scans", LibjpegEncode(1024, 768, {.quality = 90}), HundredScans()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteFile("in.jpg", std::string(c.jpeg.begin(), c.jpeg.end()));
    folder.WriteFile("scans.txt", ScanScriptText(c.scans));
    const ProcessResult made = RunProcess(
        {"/usr/bin/jpegtran", "-scans", folder / "scans.txt", "-outfile", folder / "out.jpg", folder / "in.jpg"},
        folder.path());
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string out = folder.ReadFile("out.jpg");
    const std::vector<uint8_t> jpeg(out.begin(), out.end());
    EXPECT_TRUE(MessagesOf(jpeg, 1).empty());
    for (const int denominator : {1, 8}) {
      SCOPED_TRACE(testing::Message() << "1/" << denominator);
      ExpectFreeImagesPixels(jpeg, 1024, denominator);
    }
  }
}

// Adobe's CMYK files store their components inverted (255 for no ink), and
// only those are read so; a CMYK file without Adobe's marker stores its ink as
// it is. A flat colour of each (the rest of a cut file the colour of no data,
// mid-level ink).
TEST(JpegDecoder, OnlyAdobesCmykIsReadInverted) {
  const uint8_t ink[4] = {200, 40, 90, 30};
  const auto flat = [&ink](int, int, int c) { return ink[c]; };
  // Inverted, each stored value is the light let through; plain, 255 less it.
  const auto rgb = [&ink](bool inverted) {
    const auto light = [inverted](int value) { return inverted ? value : 255 - value; };
    return std::array<int, 3>{light(ink[3]) * light(ink[0]) / 255, light(ink[3]) * light(ink[1]) / 255,
                              light(ink[3]) * light(ink[2]) / 255};
  };
  for (const bool adobe : {true, false}) {
    for (const bool progressive : {false, true}) {
      SCOPED_TRACE(testing::Message() << (adobe ? "Adobe" : "plain") << (progressive ? ", progressive" : ""));
      const std::vector<uint8_t> jpeg = LibjpegEncode(
          64, 48, {.colour = JCS_CMYK, .progressive = progressive, .quality = 100, .adobe_marker = adobe}, flat);
      const PixmapPtr picture = DecodeJpegRgba(jpeg.data(), std::ssize(jpeg), 1);
      ASSERT_TRUE(picture);
      const Rgba got = At(*picture, 20, 20);
      const std::array<int, 3> want = rgb(adobe);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 2) << "channel " << c;
    }
    // Cut halfway through its scan's data.
    const std::vector<uint8_t> whole = LibjpegEncode(256, 192, {.colour = JCS_CMYK, .adobe_marker = adobe}, flat);
    const std::vector<uint8_t> start_of_scan = {0xFF, 0xDA};
    const auto data = std::search(whole.begin(), whole.end(), start_of_scan.begin(), start_of_scan.end());
    const std::vector<uint8_t> cut(whole.begin(), data + (whole.end() - data) / 2);
    const PixmapPtr picture = DecodeJpegRgba(cut.data(), std::ssize(cut), 1);
    ASSERT_TRUE(picture);
    const uint8_t no_data = adobe ? 128 * 128 / 255 : 127 * 127 / 255;
    EXPECT_EQ(At(*picture, 255, 191), (Rgba{no_data, no_data, no_data, 255})) << (adobe ? "Adobe" : "plain");
  }
}

// The compact coefficient store gives libjpeg's own pixels whatever the
// layout: sampled 4:2:0 and 4:2:2, grey and CMYK, progressive or in a scan for
// each component, at every scale.
TEST(JpegDecoder, TheCompactCoefficientStoreGivesLibjpegsPixelsInEveryLayout) {
  const struct {
    const char* name;
    LibjpegOptions options;
  } layouts[] = {
      {"4:2:0", {}},
      {"4:2:2", {.luma_sampling = 0x21}},
      {"grey", {.colour = JCS_GRAYSCALE}},
      {"CMYK", {.colour = JCS_CMYK}},
  };
  for (const auto& layout : layouts) {
    for (const bool progressive : {true, false}) {
      LibjpegOptions options = layout.options;
      options.progressive = progressive;
      if (!progressive) options.scans = ScanPerComponent(ComponentsOf(options.colour));
      const std::vector<uint8_t> jpeg = LibjpegEncode(331, 245, options);
      for (const int denominator : {1, 2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << layout.name << (progressive ? ", progressive" : ", a scan per component")
                                        << ", 1/" << denominator);
        ExpectFreeImagesPixels(jpeg, 331, denominator, nullptr, JpegCoefficients::kCompact);
      }
    }
  }
}

// A sequential JPEG with a restart marker after every block whose data stops
// at a comment: libjpeg would walk every block after it, looking for the
// restart marker each time, with a warning each. The band where the data
// stopped comes out as libjpeg decodes it (its four blocks of level 178, one
// decoded from nothing, black, then the grey of blocks without data); the rest
// is the grey of no data, at once.
TEST(JpegDecoder, DataStoppingAtAMarkerAmidRestartsEndsTheDecode) {
  const std::vector<uint8_t> jpeg = RestartsUntilComment(2048, 2048, 4);
  PixmapPtr picture;
  const std::vector<std::string> said = MessagesOf(jpeg, 1, &picture);
  ASSERT_TRUE(picture);
  const struct {
    int x, y;
    Rgba colour;
  } points[] = {
      {0, 0, {178, 178, 178, 255}},
      {31, 7, {178, 178, 178, 255}},
      {32, 0, {0, 0, 0, 255}},
      {39, 7, {0, 0, 0, 255}},
      {40, 0, kMidGrey},
      {2047, 7, kMidGrey},
      {0, 8, kMidGrey},
      {100, 100, kMidGrey},
      {2047, 2047, kMidGrey},
  };
  for (const auto& point : points) {
    EXPECT_EQ(At(*picture, point.x, point.y), point.colour) << point.x << "," << point.y;
  }
  EXPECT_EQ(said.size(), 1u);
}

// A JPEG whose EXIF block is damaged (its first directory's offset, or its
// entry count, leads out of the block): its size is read, and its picture
// decoded at the size asked for, all the same, CMYK pictures included.
TEST(JpegDecoder, ADamagedExifBlockLeavesTheSizeAndThePictureReadable) {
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
