// PNG pictures read by our own reader: every colour type, bit depth,
// transparency chunk and interlacing against what FreeImage's reading gave the
// player before, damaged files, and pictures reduced while they are read.
#include "platform/pictures/png_decoder.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/huge_records.h"
#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"
#include "support/freeimage_reading.h"
#include "support/pixel_compare.h"
#include "support/png_file.h"

namespace {

uint32_t Mixed(int x, int y) {
  return (static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(y) * 0x85EBCA77u) >> 7;
}

// The sample value a transparency chunk names for a grey or RGB picture.
uint16_t TransparentLevel(int depth) {
  return static_cast<uint16_t>(Mixed(2, 1) & (depth == 16 ? 0xFFFF : (1u << depth) - 1));
}

PixmapPtr Decode(const std::vector<uint8_t>& bytes, int size_hint = 0) {
  return DecodePixmap(bytes.data(), static_cast<int64_t>(bytes.size()), size_hint);
}

// --- against FreeImage -----------------------------------------------------------

struct Kind {
  std::string name;
  int colour_type;
  int depth;
  bool transparent;     // a transparency chunk
  bool opaque = false;  // every alpha sample (or palette alpha) full
};

// What the player made of FreeImage's reading: its bitmap turned into RGBA as
// the picture decoder did (16-bit colour to 32 bits), with alpha when
// FreeImage called it transparent or of an alpha colour type. Two readings
// differ on purpose, and the reference follows the format there: 16-bit grey
// keeps each sample's high byte (FreeImage stretched the picture from its
// darkest to its lightest sample over 0..255), and grey of 1, 2 or 4 bits hides
// its transparent level (FreeImage kept those pixels opaque).
PixmapPtr FreeImageReading(const std::vector<uint8_t>& bytes, const Kind& kind) {
  FIBITMAP* bitmap = FreeImageDecode(bytes, FIF_PNG);
  if (!bitmap) return nullptr;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
  FIBITMAP* standard = nullptr;
  if (type == FIT_UINT16) {
    standard = FreeImage_Allocate(FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap), 8);
    RGBQUAD* greys = FreeImage_GetPalette(standard);
    for (int i = 0; i < 256; ++i) greys[i].rgbRed = greys[i].rgbGreen = greys[i].rgbBlue = static_cast<BYTE>(i);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
      const auto* in = reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(bitmap, y));
      BYTE* out = FreeImage_GetScanLine(standard, y);
      for (unsigned x = 0; x < FreeImage_GetWidth(bitmap); ++x) out[x] = static_cast<BYTE>(in[x] >> 8);
    }
  } else if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16) {
    standard = FreeImage_ConvertToStandardType(bitmap, TRUE);
  }
  PixmapPtr picture = RgbaCopyOfBitmap(standard ? standard : bitmap);
  const bool low_grey_key = kind.colour_type == PNG_COLOR_TYPE_GRAY && kind.depth < 8 && kind.transparent;
  if (low_grey_key) {
    const int key_grey = TransparentLevel(kind.depth) * 255 / ((1 << kind.depth) - 1);
    for (int y = 0; y < picture->Height(); ++y) {
      for (int x = 0; x < picture->Width(); ++x) {
        uint8_t* pixel = picture->PixelAt(x, y);
        if (pixel[0] == key_grey) pixel[3] = 0;
      }
    }
  }
  picture->SetHasAlpha(FreeImageHasAlpha(bitmap));
  if (standard) FreeImage_Unload(standard);
  FreeImage_Unload(bitmap);
  return picture;
}

// A 13 x 11 picture (odd sides leave Adam7's passes uneven) of the kind, its
// samples mixed so that every level of a small depth occurs; with a
// transparency chunk when asked, whose colour some pixels carry.
PngFile Mixture(const Kind& kind, bool interlaced, int width = 13, int height = 11) {
  const int colour_type = kind.colour_type;
  const int depth = kind.depth;
  PngFile png;
  png.width = width;
  png.height = height;
  png.colour_type = colour_type;
  png.bit_depth = depth;
  png.interlaced = interlaced;
  const int channels = png.Channels();
  const uint32_t level_mask = depth == 16 ? 0xFFFF : (1u << depth) - 1;
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t i = 0; i <= level_mask; ++i) {
      const uint32_t c = Mixed(static_cast<int>(i), 3);
      png.palette.push_back({static_cast<png_byte>(c), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c >> 16)});
    }
    // Alphas for the first entries; the rest of the palette stays opaque.
    if (kind.transparent)
      png.transparent = kind.opaque ? std::vector<uint16_t>{255, 255} : std::vector<uint16_t>{0, 128};
  } else if (kind.transparent) {
    png.transparent.assign(colour_type == PNG_COLOR_TYPE_GRAY ? 1 : 3, TransparentLevel(depth));
  }
  const std::vector<uint16_t> key = png.transparent;
  const bool opaque = kind.opaque;
  png.row = [=](int y, std::vector<uint8_t>& row) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // Every fifth pixel carries the transparent colour.
        uint32_t value = Mixed(x * channels + c, y) & level_mask;
        if (!key.empty() && colour_type != PNG_COLOR_TYPE_PALETTE && (x + y) % 5 == 0) value = key[0];
        if (opaque && (colour_type & PNG_COLOR_MASK_ALPHA) && c == channels - 1) value = level_mask;
        if (depth < 8) {
          row[static_cast<size_t>(x * depth / 8)] |= static_cast<uint8_t>(value << (8 - depth - x * depth % 8));
        } else if (depth == 8) {
          row[static_cast<size_t>(x * channels + c)] = static_cast<uint8_t>(value);
        } else {
          row[static_cast<size_t>((x * channels + c) * 2)] = static_cast<uint8_t>(value >> 8);
          row[static_cast<size_t>((x * channels + c) * 2 + 1)] = static_cast<uint8_t>(value);
        }
      }
    }
  };
  return png;
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  for (const int depth : {1, 2, 4, 8, 16}) {
    kinds.push_back({"grey " + std::to_string(depth), PNG_COLOR_TYPE_GRAY, depth, false});
    kinds.push_back({"grey " + std::to_string(depth) + ", transparent level", PNG_COLOR_TYPE_GRAY, depth, true});
    if (depth == 16) continue;
    kinds.push_back({"palette " + std::to_string(depth), PNG_COLOR_TYPE_PALETTE, depth, false});
    kinds.push_back({"palette " + std::to_string(depth) + ", alphas", PNG_COLOR_TYPE_PALETTE, depth, true});
  }
  for (const int depth : {8, 16}) {
    const std::string bits = " " + std::to_string(depth);
    kinds.push_back({"RGB" + bits, PNG_COLOR_TYPE_RGB, depth, false});
    kinds.push_back({"RGB" + bits + ", transparent colour", PNG_COLOR_TYPE_RGB, depth, true});
    kinds.push_back({"grey and alpha" + bits, PNG_COLOR_TYPE_GRAY_ALPHA, depth, false});
    kinds.push_back({"grey and alpha" + bits + ", all opaque", PNG_COLOR_TYPE_GRAY_ALPHA, depth, false, true});
    kinds.push_back({"RGBA" + bits, PNG_COLOR_TYPE_RGB_ALPHA, depth, false});
    kinds.push_back({"RGBA" + bits + ", all opaque", PNG_COLOR_TYPE_RGB_ALPHA, depth, false, true});
  }
  kinds.push_back({"palette 8, alphas all full", PNG_COLOR_TYPE_PALETTE, 8, true, true});
  return kinds;
}

TEST(Png, EveryColourTypeAndDepthDecodesAsFreeImageReadIt) {
  for (const Kind& kind : Kinds()) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(kind.name + (interlaced ? ", interlaced" : ""));
      const std::vector<uint8_t> bytes = Mixture(kind, interlaced).Bytes();
      ASSERT_FALSE(bytes.empty());
      int width = 0;
      int height = 0;
      ASSERT_TRUE(ProbePictureSize(bytes.data(), static_cast<int64_t>(bytes.size()), width, height));
      EXPECT_EQ(width, 13);
      EXPECT_EQ(height, 11);
      const PixmapPtr picture = Decode(bytes);
      ASSERT_TRUE(picture);
      const PixmapPtr reference = FreeImageReading(bytes, kind);
      ASSERT_TRUE(reference);
      ExpectSamePixels(*picture, *reference);
      EXPECT_EQ(picture->HasAlpha(), reference->HasAlpha());
    }
  }
}

// --- damage --------------------------------------------------------------------------

// The offset of a chunk's length word, or -1.
int64_t ChunkAt(const std::vector<uint8_t>& png, const char* type) {
  for (size_t at = 8; at + 8 <= png.size();) {
    if (std::memcmp(png.data() + at + 4, type, 4) == 0) return static_cast<int64_t>(at);
    const uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    at += 12 + length;
  }
  return -1;
}

// A chunk of the type and body, with its length and checksum.
std::vector<uint8_t> Chunk(const char* type, const std::string& body) {
  std::vector<uint8_t> chunk;
  const auto length = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<uint8_t>(length >> (24 - 8 * i)));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  const auto crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(4 + body.size())));
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
  return chunk;
}

// Photo editors write colour profiles and metadata of hundreds of kB: the
// picture decodes as without them, and the decoder has nothing to say of it.
TEST(Png, LargeMetadataChunksAreSkippedSilently) {
  const Kind rgb{"RGB", PNG_COLOR_TYPE_RGB, 8, false};
  const std::vector<uint8_t> plain = Mixture(rgb, false).Bytes();
  const PixmapPtr reference = Decode(plain);
  ASSERT_TRUE(reference);
  const std::string body = std::string("XML:com.adobe.xmp") + '\0' + std::string(300000, 'x');
  for (const char* type : {"iCCP", "iTXt", "tEXt", "zTXt", "eXIf", "sPLT", "prVt"}) {
    SCOPED_TRACE(type);
    std::vector<uint8_t> bytes(plain.begin(), plain.begin() + ChunkAt(plain, "IDAT"));
    const std::vector<uint8_t> chunk = Chunk(type, body);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.insert(bytes.end(), plain.begin() + ChunkAt(plain, "IDAT"), plain.end());
    DecoderMessages messages;
    const PixmapPtr picture = Decode(bytes);
    ASSERT_TRUE(picture);
    ExpectSamePixels(*picture, *reference);
    EXPECT_EQ(messages.Take(), std::vector<std::string>{});
  }
}

TEST(Png, DamagedFilesAreRefusedAndTheDecoderSaysWhy) {
  const Kind rgb{"RGB", PNG_COLOR_TYPE_RGB, 8, false};
  const std::vector<uint8_t> whole = Mixture(rgb, false).Bytes();
  const int64_t data = ChunkAt(whole, "IDAT");
  ASSERT_GT(data, 0);
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + data + 20);
  // Whole chunks, but the rows stop: a 64 x 64 picture whose compressed rows
  // take several data chunks loses all but its first.
  PngFile large = Mixture(rgb, false, 64, 64);
  large.compression_level = 0;
  const std::vector<uint8_t> several = large.Bytes();
  const int64_t first_data = ChunkAt(several, "IDAT");
  const uint32_t first_length = (several[first_data] << 24) | (several[first_data + 1] << 16) |
                                (several[first_data + 2] << 8) | several[first_data + 3];
  std::vector<uint8_t> rows_missing(several.begin(), several.begin() + first_data + 12 + first_length);
  ASSERT_LT(rows_missing.size() + 12, several.size());  // a data chunk was left out
  std::vector<uint8_t> bad_data = whole;
  bad_data[static_cast<size_t>(data) + 12] ^= 0x40;  // inside the compressed rows; the chunk's checksum fails
  std::vector<uint8_t> bad_header = whole;
  bad_header[20] ^= 1;  // the height, under the header's checksum
  // A palette picture whose palette chunk is renamed to an unknown one.
  std::vector<uint8_t> no_palette = Mixture({"palette", PNG_COLOR_TYPE_PALETTE, 8, false}, false).Bytes();
  std::memcpy(no_palette.data() + ChunkAt(no_palette, "PLTE") + 4, "pLTX", 4);
  // Rows of 2.1 million 16-bit RGBA pixels: past the longest side of a picture.
  PngFile wide = Mixture({"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false}, false, 1, 1);
  std::vector<uint8_t> too_wide = wide.Bytes();
  too_wide[16] = 0x00;
  too_wide[17] = 0x20;
  too_wide[18] = 0x01;
  too_wide[19] = 0x00;
  const uint32_t crc = crc32(0, too_wide.data() + 12, 17);
  for (int i = 0; i < 4; ++i) too_wide[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool probed;
    bool says_why;
  } cases[] = {
      {"cut inside its rows (its chunk longer than the file)", cut, false, false},
      {"its last rows missing, its chunks whole", rows_missing, true, true},
      {"rows that fail their checksum", bad_data, true, true},
      {"a damaged header", bad_header, false, false},
      {"a palette picture without palette", no_palette, true, true},
      {"rows too long", too_wide, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0;
    int height = 0;
    EXPECT_EQ(ProbePictureSize(c.bytes.data(), static_cast<int64_t>(c.bytes.size()), width, height), c.probed);
    DecoderMessages messages;
    EXPECT_FALSE(Decode(c.bytes));
    EXPECT_EQ(messages.Take().empty(), !c.says_why);
  }
  ASSERT_TRUE(Decode(whole));
}

// Other viewers show a PNG whose rows are all there but whose end chunk is
// missing, or damaged, or followed by rubbish: so does the player, and the
// decoder still says what it found.
TEST(Png, APictureWhoseRowsAreAllThereShowsWithoutItsEndChunk) {
  const Kind rgba{"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false};
  for (const bool interlaced : {false, true}) {
    const std::vector<uint8_t> whole = Mixture(rgba, interlaced).Bytes();
    const PixmapPtr reference = Decode(whole);
    ASSERT_TRUE(reference);
    const int64_t end = ChunkAt(whole, "IEND");
    ASSERT_EQ(end + 12, static_cast<int64_t>(whole.size()));
    std::vector<uint8_t> damaged_end = whole;
    damaged_end.back() ^= 1;  // its checksum
    std::vector<uint8_t> half_an_end(whole.begin(), whole.end() - 6);
    const struct {
      const char* name;
      std::vector<uint8_t> bytes;
    } cases[] = {
        {"no end chunk", std::vector<uint8_t>(whole.begin(), whole.begin() + end)},
        {"half an end chunk", half_an_end},
        {"a damaged end chunk", damaged_end},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
      DecoderMessages messages;
      const PixmapPtr picture = Decode(c.bytes);
      ASSERT_TRUE(picture);
      ExpectSamePixels(*picture, *reference);
      EXPECT_TRUE(picture->HasAlpha());
      EXPECT_FALSE(messages.Take().empty());
      // Toward a size too.
      ASSERT_TRUE(Decode(c.bytes, 4));
    }
  }
}

// --- what a picture may declare -------------------------------------------------------

// The PNG with its header made to declare width x height (its rows stay those
// of the picture it was).
std::vector<uint8_t> Declaring(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  const auto crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// A side past 65535, or more pixels than the byte limit holds, is refused from
// the header, whatever the rows would cost, and the decoder says why; what is
// within both decodes, however long and thin.
TEST(Png, TheDeclaredSizeIsRefusedPastTheCeilingOfEveryPicture) {
  ASSERT_EQ(PictureByteLimit(), int64_t{134217728} * 4);
  const std::vector<uint8_t> grey = ZeroPng(1, 1, PNG_COLOR_TYPE_GRAY, 8);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* said;
  } refused[] = {
      // 255 KB of rows once cost half a minute.
      {"1 x 134217728 grey", Declaring(grey, 1, 134217728), "a side longer than the 65535"},
      {"65536 x 1 grey", Declaring(grey, 65536, 1), "a side longer than the 65535"},
      {"11586 x 11586 grey", Declaring(grey, 11586, 11586), "more than the 134217728"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    DecoderMessages messages;
    EXPECT_FALSE(Decode(c.bytes, 1024));
    const std::vector<std::string> said = messages.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
  }
  for (const auto& [width, height] : {std::pair{65535u, 1u}, std::pair{1u, 65535u}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const PixmapPtr picture = Decode(ZeroPng(width, height, PNG_COLOR_TYPE_GRAY, 8));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), static_cast<int>(width));
    EXPECT_EQ(At(*picture, picture->Width() - 1, picture->Height() - 1), (Rgba{0, 0, 0, 255}));
  }
}

}  // namespace
