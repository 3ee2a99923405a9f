// The direct JPEG decoder: the same pixels as FreeImage's loader at every DCT
// scale, colour and grey; CMYK pictures and damage are left to FreeImage; a
// picture cut short is read as far as it goes, with the decoder's words.
#include "platform/pictures/jpeg_decoder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_loader.h"
#include "support/encoded_bitmap.h"
#include "support/exif_jpeg.h"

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

// A CMYK JPEG written by libjpeg, in one scan or, progressive, in several.
std::vector<uint8_t> CmykJpeg(int width, int height, bool progressive = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4, 60);
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// FreeImage's decode with a size hint (for a longer side n, n / d gives 1/d).
FIBITMAP* FreeImageDecode(const std::vector<uint8_t>& jpeg, int size_hint) {
  FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()));
  FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_JPEG, memory, size_hint << 16);
  FreeImage_CloseMemory(memory);
  return bitmap;
}

}  // namespace

TEST(JpegDecoder, GivesFreeImagesPixelsAtEveryScale) {
  for (const auto& [components, progressive] : {std::pair{3, false}, std::pair{1, false}, std::pair{3, true}}) {
    const std::vector<uint8_t> jpeg = GradientJpeg(203, 157, components, progressive);
    for (const int denominator : {1, 2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << components << " components" << (progressive ? ", progressive" : "") << ", 1/"
                                      << denominator);
      bool other_colour_model = true;
      const PixmapPtr picture = DecodeJpegRgba(jpeg.data(), std::ssize(jpeg), denominator, other_colour_model);
      EXPECT_FALSE(other_colour_model);
      ASSERT_TRUE(picture);
      FIBITMAP* expected = FreeImageDecode(jpeg, 203 / denominator);
      ASSERT_EQ(FreeImage_GetWidth(expected), static_cast<unsigned>(picture->Width()));
      ASSERT_EQ(FreeImage_GetHeight(expected), static_cast<unsigned>(picture->Height()));
      EXPECT_FALSE(picture->HasAlpha());
      const int height = picture->Height();
      int differences = 0;
      for (int y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(expected, height - 1 - y);
        for (int x = 0; x < picture->Width(); ++x) {
          const uint8_t* p = picture->PixelAt(x, y);
          const uint8_t red = components == 3 ? line[x * 3 + FI_RGBA_RED] : line[x];
          const uint8_t blue = components == 3 ? line[x * 3 + FI_RGBA_BLUE] : line[x];
          differences += (p[0] != red) + (p[2] != blue) + (p[3] != 255);
        }
      }
      EXPECT_EQ(0, differences);
      FreeImage_Unload(expected);
    }
  }
}

TEST(JpegDecoder, LeavesCmykAndWhatIsNoJpegToTheCaller) {
  const std::vector<uint8_t> cmyk = CmykJpeg(40, 30);
  bool other_colour_model = false;
  EXPECT_FALSE(DecodeJpegRgba(cmyk.data(), std::ssize(cmyk), 1, other_colour_model));
  EXPECT_TRUE(other_colour_model);
  // The pixmap decoder still reads it, through FreeImage.
  const PixmapPtr decoded = DecodePixmap(cmyk.data(), std::ssize(cmyk));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(40, decoded->Width());

  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  EXPECT_FALSE(DecodeJpegRgba(text.data(), std::ssize(text), 1, other_colour_model));
  EXPECT_FALSE(other_colour_model);
  EXPECT_FALSE(DecodeJpegRgba(nullptr, 0, 1, other_colour_model));
}

// Once a JPEG's data ends, the rest of it is filled in one go with the grey
// libjpeg would make block by block: the pixels are FreeImage's all the same.
TEST(JpegDecoder, ACutJpegGivesFreeImagesPixelsAtEveryScale) {
  for (const int components : {3, 1}) {
    const std::vector<uint8_t> whole = GradientJpeg(203, 157, components);
    for (const int share : {3, 6, 9}) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ssize(whole) * share / 10);
      for (const int denominator : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message() << components << " components, cut at " << share << "/10, 1/" << denominator);
        bool other_colour_model = true;
        const PixmapPtr picture = DecodeJpegRgba(cut.data(), std::ssize(cut), denominator, other_colour_model);
        ASSERT_TRUE(picture);
        FIBITMAP* expected = FreeImageDecode(cut, 203 / denominator);
        ASSERT_TRUE(expected);
        ASSERT_EQ(FreeImage_GetHeight(expected), static_cast<unsigned>(picture->Height()));
        const int height = picture->Height();
        int differences = 0;
        for (int y = 0; y < height; ++y) {
          const BYTE* line = FreeImage_GetScanLine(expected, height - 1 - y);
          for (int x = 0; x < picture->Width(); ++x) {
            const uint8_t* p = picture->PixelAt(x, y);
            const uint8_t red = components == 3 ? line[x * 3 + FI_RGBA_RED] : line[x];
            const uint8_t green = components == 3 ? line[x * 3 + FI_RGBA_GREEN] : line[x];
            const uint8_t blue = components == 3 ? line[x * 3 + FI_RGBA_BLUE] : line[x];
            differences += (p[0] != red) + (p[1] != green) + (p[2] != blue) + (p[3] != 255);
          }
        }
        EXPECT_EQ(0, differences);
        FreeImage_Unload(expected);
      }
    }
  }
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
    const uint8_t* p = picture->PixelAt(x, y);
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{128, 128, 128, 255})) << x << "," << y;
  }
  const std::vector<uint8_t> enormous = DeclaringJpeg(65000, 40000);
  EXPECT_FALSE(DecodePixmap(enormous.data(), std::ssize(enormous), 64));
}

// A progressive JPEG keeps every coefficient of the whole picture until its
// last scan, whatever size it is decoded at: one whose few bytes declare a
// gigabyte of them is refused before anything is reserved (CMYK ones included,
// which FreeImage would decode the same way), with the decoder's words.
TEST(JpegDecoder, AProgressiveJpegDeclaringFarMoreThanItsFileHoldsIsRefused) {
  const struct {
    const char* name;
    std::vector<uint8_t> jpeg;
  } cases[] = {
      {"colour", Declaring(GradientJpeg(64, 64, 3, true), 17490, 18760)},
      {"CMYK", Declaring(CmykJpeg(64, 64, true), 17490, 18760)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int denominator : {1, 8}) {
      DecoderMessages messages;
      bool other_colour_model = true;
      EXPECT_FALSE(DecodeJpegRgba(c.jpeg.data(), std::ssize(c.jpeg), denominator, other_colour_model));
      EXPECT_FALSE(other_colour_model);
      const std::vector<std::string> said = messages.Take();
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(said[0].find("17490 x 18760 pixels in several scans"), std::string::npos) << said[0];
    }
    EXPECT_FALSE(DecodePixmap(c.jpeg.data(), std::ssize(c.jpeg), 1024));
  }
  // The same picture as large as its file can account for decodes.
  const std::vector<uint8_t> fitting = Declaring(GradientJpeg(64, 64, 3, true), 2000, 1500);
  EXPECT_TRUE(DecodePixmap(fitting.data(), std::ssize(fitting), 1024));
}

// FreeImage's EXIF reader follows a damaged directory out of its block (a
// crash the picture fuzz target found): the size is read, and the picture
// decoded, without it, the CMYK pictures FreeImage still decodes included.
TEST(JpegDecoder, ADamagedExifBlockNeverReachesFreeImage) {
  for (const bool cmyk : {false, true}) {
    const std::vector<uint8_t> good = WithExifOrientation(cmyk ? CmykJpeg(40, 30) : GradientJpeg(40, 30, 3), 1);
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
