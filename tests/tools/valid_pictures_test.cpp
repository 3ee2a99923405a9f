// Pictures as real encoders write them: libjpeg-turbo's cjpeg and jpegtran with
// every setting a photo tool uses (scan scripts of their own included),
// ImageMagick's PNGs and BMPs of every layout, smooth, flat and detailed, up
// to 8000 x 6000. Each is made here from a source
// picture the test writes, and must show in the player's path (at texture level
// 4, and whole where that is cheap) with the source's colours, and pack. A
// guard that refuses any of them is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/show/content_file.h"
#include "show_packer.h"
#include "support/libjpeg_file.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

// --- source pictures --------------------------------------------------------------

enum class Content {
  kSmooth,      // gradients over the whole picture, as a wallpaper
  kSky,         // a gradient from top to bottom alone
  kFlat,        // one colour
  kDetailed,    // gradients under strong noise, as foliage
  kGrey,        // a grey gradient
  kFading,      // gradients whose alpha fades from opaque to a quarter
  kGreyFading,  // a grey gradient whose alpha fades so
  kBands,       // 36 colours in a grid of bands, as a chart or a logo
  kCutout,      // the bands, opaque but for a clear hole in the middle
};

struct Source {
  Content content = Content::kSmooth;
  int width = 400;
  int height = 300;

  bool HasAlpha() const {
    return content == Content::kFading || content == Content::kGreyFading || content == Content::kCutout;
  }

  std::array<int, 4> Pixel(int x, int y) const {
    const int across = x * 255 / width;
    const int down = y * 255 / height;
    const int diagonal = (x + y) * 255 / (width + height);
    switch (content) {
      case Content::kFlat:
        return {40, 120, 200, 255};
      case Content::kDetailed: {
        uint32_t noise = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
        noise = (noise ^ (noise >> 15)) * 0x2C1B3C6Du;
        const int n = static_cast<int>((noise >> 24) % 97) - 48;
        const auto clamp = [](int v) { return std::min(255, std::max(0, v)); };
        return {clamp(across / 2 + 64 + n), clamp(down / 2 + 64 - n), clamp(diagonal / 2 + 64 + n / 2), 255};
      }
      case Content::kGrey:
        return {across, across, across, 255};
      case Content::kSky:
        return {60 + down / 3, 110 + down / 4, 240 - down / 8, 255};
      case Content::kFading:
        return {across, down, 100, 255 - across * 3 / 4};
      case Content::kGreyFading:
        return {across, across, across, 255 - across * 3 / 4};
      case Content::kBands:
      case Content::kCutout: {
        const int band = x * 6 / width + y * 6 / height * 6;
        const bool hole = content == Content::kCutout && x * 10 >= width * 3 && x * 10 < width * 7 &&
                          y * 10 >= height * 3 && y * 10 < height * 7;
        return {band * 7, 255 - band * 5, (band * 97) % 256, hole ? 0 : 255};
      }
      default:
        return {across, down, diagonal, 255};
    }
  }

  // A binary PPM, or a PAM with alpha, as the encoders read them.
  std::string File() const {
    const int channels = HasAlpha() ? 4 : 3;
    std::string bytes = HasAlpha() ? "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                                         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                                   : "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const size_t start = bytes.size();
    bytes.resize(start + static_cast<size_t>(width) * height * channels);
    char* out = &bytes[start];
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::array<int, 4> p = Pixel(x, y);
        for (int c = 0; c < channels; ++c) *out++ = static_cast<char>(p[c]);
      }
    }
    return bytes;
  }

  std::string Name() const {
    static const char* const kNames[] = {"smooth", "sky",         "flat",  "detailed", "grey",
                                         "fading", "grey-fading", "bands", "cutout"};
    return std::string(kNames[static_cast<int>(content)]) + "-" + std::to_string(width) + "x" + std::to_string(height) +
           (HasAlpha() ? ".pam" : ".ppm");
  }
};

// --- comparing regions --------------------------------------------------------------

// The mean of a region: alpha, and colour weighted by alpha (the plain mean
// where the region has no alpha at all); over black, colour times alpha.
struct Mean {
  double colour[3] = {};
  double alpha = 0;
  double over_black[3] = {};
};

// A region as fractions of the picture's sides.
struct Region {
  double left, top, right, bottom;
};
constexpr Region kRegions[] = {{0.05, 0.05, 0.25, 0.25},
                               {0.4, 0.4, 0.6, 0.6},
                               {0.75, 0.05, 0.95, 0.25},
                               {0.05, 0.75, 0.25, 0.95},
                               {0.75, 0.75, 0.95, 0.95}};

Mean RegionMean(int width, int height, const Region& region, const std::function<std::array<int, 4>(int, int)>& at) {
  const int x0 = static_cast<int>(region.left * width);
  const int x1 = std::max(x0 + 1, static_cast<int>(region.right * width));
  const int y0 = static_cast<int>(region.top * height);
  const int y1 = std::max(y0 + 1, static_cast<int>(region.bottom * height));
  double plain[3] = {};
  double weighted[3] = {};
  double alpha = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::array<int, 4> p = at(x, y);
      for (int c = 0; c < 3; ++c) {
        plain[c] += p[c];
        weighted[c] += p[c] * p[3];
      }
      alpha += p[3];
    }
  }
  const double pixels = static_cast<double>(x1 - x0) * (y1 - y0);
  Mean mean;
  mean.alpha = alpha / pixels;
  for (int c = 0; c < 3; ++c) {
    mean.colour[c] = alpha > 0 ? weighted[c] / alpha : plain[c] / pixels;
    mean.over_black[c] = weighted[c] / 255.0 / pixels;
  }
  return mean;
}

Mean SourceMean(const Source& source, const Region& region) {
  return RegionMean(source.width, source.height, region, [&source](int x, int y) { return source.Pixel(x, y); });
}

Mean PictureMean(const TPixmap& picture, const Region& region) {
  return RegionMean(picture.Width(), picture.Height(), region, [&picture](int x, int y) {
    const uint8_t* p = picture.PixelAt(x, y);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  });
}

// Every region of the picture within tolerance of the source's: its alpha, and
// its colour where the region shows any (over black for a packed picture,
// which the packer draws that way).
void ExpectSourceColours(const TPixmap& picture, const Source& source, int tolerance, bool over_black = false) {
  for (const Region& region : kRegions) {
    const Mean want = SourceMean(source, region);
    const Mean got = PictureMean(picture, region);
    const std::string where = "region from " + std::to_string(region.left) + "," + std::to_string(region.top);
    if (!over_black) {
      EXPECT_NEAR(got.alpha, want.alpha, tolerance) << where << ": alpha";
    }
    if (!over_black && want.alpha == 0) continue;
    for (int c = 0; c < 3; ++c) {
      const double wanted = over_black ? want.over_black[c] : want.colour[c];
      EXPECT_NEAR(got.colour[c], wanted, tolerance) << where << ": channel " << c;
    }
  }
}

// --- the table -------------------------------------------------------------------------

// One picture of the table: made from its source by the steps (argument lists
// in which "IN", "MID" and "OUT" stand for the source, a file between two
// steps and the picture), then changed by `after` when set.
struct Row {
  Row(std::string row_name, Source row_source, std::vector<std::vector<std::string>> row_steps, int row_tolerance = 8,
      std::function<void(std::vector<uint8_t>&)> row_after = nullptr)
      : name(std::move(row_name)),
        source(row_source),
        steps(std::move(row_steps)),
        tolerance(row_tolerance),
        after(std::move(row_after)) {}

  std::string name;  // also the picture's file name
  Source source;
  std::vector<std::vector<std::string>> steps;
  int tolerance;
  std::function<void(std::vector<uint8_t>&)> after;
};

std::vector<std::string> Cjpeg(std::vector<std::string> switches) {
  std::vector<std::string> argv = {"/usr/bin/cjpeg"};
  argv.insert(argv.end(), switches.begin(), switches.end());
  argv.insert(argv.end(), {"-outfile", "OUT", "IN"});
  return argv;
}

// cjpeg's baseline file at quality 90, then jpegtran with the switches.
std::vector<std::vector<std::string>> Transcoded(std::vector<std::string> switches) {
  std::vector<std::string> argv = {"/usr/bin/jpegtran"};
  argv.insert(argv.end(), switches.begin(), switches.end());
  argv.insert(argv.end(), {"-outfile", "OUT", "MID"});
  return {{"/usr/bin/cjpeg", "-quality", "90", "-outfile", "MID", "IN"}, argv};
}

std::vector<std::vector<std::string>> Convert(std::vector<std::string> options, const std::string& output) {
  std::vector<std::string> argv = {"/usr/bin/convert", "IN"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(output + ":OUT");
  return {argv};
}

// Rows stored bottom-up turned into the same picture stored top-down: the
// height negated and the rows in reverse order (ImageMagick writes none).
void TopDown(std::vector<uint8_t>& bmp) {
  const auto le32 = [&bmp](size_t at) {
    return static_cast<int32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 |
                                static_cast<uint32_t>(bmp[at + 3]) << 24);
  };
  const int32_t pixels_at = le32(10);
  const int32_t width = le32(18);
  const int32_t height = le32(22);
  const int bits = bmp[28] | bmp[29] << 8;
  const size_t row_bytes = static_cast<size_t>((width * bits + 31) / 32 * 4);
  std::vector<uint8_t> rows(bmp.begin() + pixels_at, bmp.begin() + pixels_at + row_bytes * height);
  for (int32_t y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row_bytes * (height - 1 - y)), row_bytes,
                bmp.begin() + pixels_at + static_cast<std::ptrdiff_t>(row_bytes * y));
  }
  const auto negated = static_cast<uint32_t>(-height);
  for (int i = 0; i < 4; ++i) bmp[22 + i] = static_cast<uint8_t>(negated >> (8 * i));
}

struct Made {
  const Row* row;
  std::string path;
};

std::vector<uint8_t> FileBytes(const std::string& path) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->Remaining()));
  if (!stream->TryReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()))) return {};
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const auto stream = TStream::OpenWrite(path);
  ASSERT_TRUE(stream);
  stream->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Makes every row's picture in the folder; a step that fails fails the test.
std::vector<Made> MakePictures(const std::vector<Row>& rows, const TempFolder& work, const std::string& folder) {
  std::vector<Made> made;
  std::vector<std::string> sources;
  for (const Row& row : rows) {
    const std::string source = work / row.source.Name();
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
      work.WriteFile(row.source.Name(), row.source.File());
      sources.push_back(source);
    }
    const std::string out = folder + "/" + row.name;
    const std::string mid = work / ("mid-" + row.name);
    for (std::vector<std::string> argv : row.steps) {
      for (std::string& arg : argv) {
        if (arg == "IN") arg = source;
        if (arg == "MID") arg = mid;
        arg = arg == "OUT" ? out : arg.ends_with(":OUT") ? arg.substr(0, arg.size() - 3) + out : arg;
      }
      const ProcessResult result = RunProcess(argv, work.path(), {}, 120);
      EXPECT_EQ(result.exit_code, 0) << row.name << ": " << argv[0] << " says " << result.err;
    }
    if (row.after) {
      std::vector<uint8_t> bytes = FileBytes(out);
      EXPECT_FALSE(bytes.empty()) << row.name << " was not made";
      if (bytes.empty()) continue;
      row.after(bytes);
      WriteFileBytes(out, bytes);
    }
    made.push_back({&row, out});
  }
  return made;
}

// A show of one pool holding every picture of the table, made, shown and packed.
class ValidPictures : public ::testing::Test {
 protected:
  TempFolder folder;
  const std::string show = folder / "show";
  const std::string pool = show + "/Pictures/Valid";

  void SetUp() override {
    SetLogLevel(0);
    CreateDirectories(pool);
    folder.WriteFile("show/show.txt", "title=Valid pictures\n");
    folder.WriteFile("show/sets.txt", "Valid|Valid||1||10000|0|0\n");
  }
  void TearDown() override { SetContentStream(nullptr, ""); }

  // Every picture shows in the player's path at level 4 with the source's
  // colours (and whole, with its own size, where it is small), and the pack
  // takes every one, as the player then shows it.
  void ExpectEveryPictureShowsAndPacks(const std::vector<Row>& rows) {
    const std::vector<Made> made = MakePictures(rows, folder, pool);
    for (const Made& picture : made) {
      const Row& row = *picture.row;
      std::error_code no_file;
      SCOPED_TRACE(row.name + " (" + std::to_string(std::filesystem::file_size(picture.path, no_file)) + " bytes)");
      const PixmapPtr shown = LoadElementPixmap(picture.path, 4, 0);
      EXPECT_TRUE(shown) << "the player refuses it";
      if (!shown) continue;
      ExpectSourceColours(*shown, row.source, row.tolerance);
      if (int64_t{row.source.width} * row.source.height > 1000000) continue;
      const PixmapPtr whole = LoadPixmap(picture.path);
      EXPECT_TRUE(whole) << "the loader refuses it whole";
      if (!whole) continue;
      EXPECT_EQ(whole->Width(), row.source.width);
      EXPECT_EQ(whole->Height(), row.source.height);
      ExpectSourceColours(*whole, row.source, row.tolerance);
    }
    std::vector<std::string> skipped;
    PackOptions options;
    options.skipped = [&](const std::string& file, const std::string& why) { skipped.push_back(file + ": " + why); };
    options.warned = [&](const std::string& file, const std::string& said) { skipped.push_back(file + ": " + said); };
    ASSERT_EQ(PackShow(show, folder / "show.qlw", options), "");
    EXPECT_EQ(skipped, std::vector<std::string>{}) << "the packer leaves out or warns of valid pictures";
    if (!skipped.empty()) return;
    PoolList.Clear();  // the packer's; the player reads its own
    ElementDataList.Clear();
    ASSERT_TRUE(LoadWrapper(folder / "show.qlw"));
    ASSERT_EQ(PoolList.Count(), 1);
    const std::vector<std::string> files = PoolList.First()->files;
    ASSERT_EQ(files.size(), made.size());
    // The packer keeps the pictures in name order.
    std::vector<const Row*> by_name;
    for (const Made& picture : made) by_name.push_back(picture.row);
    std::sort(by_name.begin(), by_name.end(), [](const Row* a, const Row* b) { return a->name < b->name; });
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE("packed " + by_name[i]->name);
      const PixmapPtr packed = LoadElementPixmap(files[i], 4, 0);
      ASSERT_TRUE(packed);
      // Stored again as a JPEG, over black where it had alpha.
      ExpectSourceColours(*packed, by_name[i]->source, by_name[i]->tolerance + 6, by_name[i]->source.HasAlpha());
    }
  }
};

Source Of(Content content, int width = 400, int height = 300) {
  return Source{content, width, height};
}

TEST_F(ValidPictures, JpegsOfEveryEncoderSetting) {
  using C = Content;
  // Scan scripts of jpegtran -scans: a scan for each coefficient of a grey
  // picture (64 passes over its blocks), the 100 scans a script may have.
  folder.WriteFile("scan-per-coefficient.txt", ScanScriptText(ScanPerCoefficient()));
  folder.WriteFile("hundred-scans.txt", ScanScriptText(HundredScans()));
  const std::vector<Row> rows = {
      {"cjpeg-q30-420-smooth.jpg", Of(C::kSmooth), {Cjpeg({"-quality", "30", "-sample", "2x2"})}},
      {"cjpeg-q95-444-detailed.jpg", Of(C::kDetailed, 401, 299), {Cjpeg({"-quality", "95", "-sample", "1x1"})}},
      {"cjpeg-q75-optimize-flat.jpg", Of(C::kFlat), {Cjpeg({"-quality", "75", "-optimize"})}},
      {"cjpeg-q85-restart-row-detailed.jpg", Of(C::kDetailed), {Cjpeg({"-quality", "85", "-restart", "1"})}},
      {"cjpeg-q50-restart-3-blocks-smooth.jpg", Of(C::kSmooth), {Cjpeg({"-quality", "50", "-restart", "3B"})}},
      {"cjpeg-q80-grayscale-grey.jpg", Of(C::kGrey), {Cjpeg({"-quality", "80", "-grayscale"})}},
      {"cjpeg-q80-progressive-420-detailed.jpg", Of(C::kDetailed), {Cjpeg({"-quality", "80", "-progressive"})}},
      {"cjpeg-q60-progressive-444-smooth.jpg",
       Of(C::kSmooth),
       {Cjpeg({"-quality", "60", "-progressive", "-sample", "1x1"})}},
      {"cjpeg-q70-progressive-grayscale-grey.jpg",
       Of(C::kGrey),
       {Cjpeg({"-quality", "70", "-progressive", "-grayscale"})}},
      {"cjpeg-q75-arithmetic-detailed.jpg", Of(C::kDetailed), {Cjpeg({"-quality", "75", "-arithmetic"})}},
      {"cjpeg-q75-arithmetic-progressive-smooth.jpg",
       Of(C::kSmooth),
       {Cjpeg({"-quality", "75", "-arithmetic", "-progressive"})}},
      {"jpegtran-progressive-detailed.jpg", Of(C::kDetailed), Transcoded({"-progressive"})},
      {"jpegtran-arithmetic-smooth.jpg", Of(C::kSmooth), Transcoded({"-arithmetic"})},
      {"jpegtran-optimize-restart-2-flat.jpg", Of(C::kFlat), Transcoded({"-optimize", "-restart", "2"})},
      {"jpegtran-progressive-grayscale-grey.jpg", Of(C::kGrey), Transcoded({"-progressive", "-grayscale"})},
      {"jpegtran-scan-per-coefficient-grey.jpg", Of(C::kGrey),
       Transcoded({"-grayscale", "-scans", folder / "scan-per-coefficient.txt"})},
      {"jpegtran-hundred-scans-detailed.jpg", Of(C::kDetailed), Transcoded({"-scans", folder / "hundred-scans.txt"})},
      // Smooth and flat pictures, large and few bytes a pixel, as wallpapers and skies.
      {"cjpeg-q80-progressive-wallpaper-5120x2880.jpg",
       Of(C::kSmooth, 5120, 2880),
       {Cjpeg({"-quality", "80", "-progressive"})}},
      {"cjpeg-q75-progressive-flat-6000x4000.jpg",
       Of(C::kFlat, 6000, 4000),
       {Cjpeg({"-quality", "75", "-progressive"})}},
      {"cjpeg-q60-progressive-wallpaper-5120x2880.jpg",
       Of(C::kSmooth, 5120, 2880),
       {Cjpeg({"-quality", "60", "-progressive"})}},
      {"cjpeg-q75-progressive-sky-6000x4000.jpg", Of(C::kSky, 6000, 4000), {Cjpeg({"-quality", "75", "-progressive"})}},
      {"cjpeg-q75-arithmetic-progressive-sky-6000x4000.jpg",
       Of(C::kSky, 6000, 4000),
       {Cjpeg({"-quality", "75", "-arithmetic", "-progressive"})}},
      {"cjpeg-q75-progressive-smooth-8000x6000.jpg",
       Of(C::kSmooth, 8000, 6000),
       {Cjpeg({"-quality", "75", "-progressive"})}},
  };
  ExpectEveryPictureShowsAndPacks(rows);
}

TEST_F(ValidPictures, ImageMagickPngs) {
  using C = Content;
  const std::vector<Row> rows = {
      {"png-8-bit-rgb-detailed.png", Of(C::kDetailed), Convert({}, "PNG24"), 1},
      {"png-16-bit-rgb-smooth.png", Of(C::kSmooth), Convert({"-depth", "16"}, "PNG48"), 1},
      {"png-8-bit-rgba-fading.png", Of(C::kFading), Convert({}, "PNG32"), 1},
      {"png-16-bit-rgba-fading.png", Of(C::kFading, 401, 299), Convert({"-depth", "16"}, "PNG64"), 1},
      {"png-interlaced-rgb-smooth.png", Of(C::kSmooth, 333, 211), Convert({"-interlace", "PNG"}, "PNG24"), 1},
      {"png-interlaced-rgba-cutout.png", Of(C::kCutout), Convert({"-interlace", "PNG"}, "PNG32"), 1},
      {"png-palette-bands.png", Of(C::kBands), Convert({}, "PNG8"), 1},
      {"png-palette-cutout.png", Of(C::kCutout), Convert({}, "PNG8"), 1},
      {"png-grey-8-bit.png", Of(C::kGrey), Convert({"-type", "Grayscale"}, "PNG"), 1},
      {"png-grey-16-bit.png", Of(C::kGrey), Convert({"-type", "Grayscale", "-depth", "16"}, "PNG"), 1},
      {"png-grey-with-alpha-fading.png", Of(C::kGreyFading), Convert({"-type", "GrayscaleAlpha"}, "PNG"), 1},
      {"png-smooth-8000x6000.png", Of(C::kSmooth, 8000, 6000), Convert({"-quality", "10"}, "PNG24"), 1},
  };
  ExpectEveryPictureShowsAndPacks(rows);
}

TEST_F(ValidPictures, ImageMagickBmps) {
  using C = Content;
  const std::vector<Row> rows = {
      {"bmp-24-bit-detailed.bmp", Of(C::kDetailed), Convert({}, "BMP3"), 1},
      {"bmp-24-bit-top-down-smooth.bmp", Of(C::kSmooth, 401, 299), Convert({}, "BMP3"), 1, TopDown},
      {"bmp-32-bit-argb-fading.bmp", Of(C::kFading), Convert({}, "BMP"), 1},
      {"bmp3-32-bit-alpha-fading.bmp", Of(C::kFading), Convert({"-define", "bmp3:alpha=true"}, "BMP3"), 1},
      {"bmp-16-bit-rgb555-smooth.bmp", Of(C::kSmooth), Convert({"-define", "bmp:subtype=RGB555"}, "BMP"), 6},
      {"bmp-16-bit-rgb565-detailed.bmp", Of(C::kDetailed), Convert({"-define", "bmp:subtype=RGB565"}, "BMP"), 6},
      {"bmp-16-bit-argb4444-fading.bmp", Of(C::kFading), Convert({"-define", "bmp:subtype=ARGB4444"}, "BMP"), 17},
      {"bmp-16-bit-argb1555-cutout.bmp", Of(C::kCutout), Convert({"-define", "bmp:subtype=ARGB1555"}, "BMP"), 8},
      {"bmp-8-bit-palette-smooth.bmp", Of(C::kSmooth), Convert({"-type", "Palette", "-compress", "None"}, "BMP3"), 8},
      {"bmp-8-bit-run-length-flat.bmp", Of(C::kFlat), Convert({"-type", "Palette", "-compress", "RLE"}, "BMP3"), 1},
      {"bmp-24-bit-flat-8000x6000.bmp", Of(C::kFlat, 8000, 6000), Convert({}, "BMP3"), 1},
  };
  ExpectEveryPictureShowsAndPacks(rows);
}

// A PNG that lost its end chunk (a download stopped just short) has every row:
// other viewers show it, and so do the player and the packer, which says what
// it found.
TEST_F(ValidPictures, APngWithoutItsEndChunkShowsAndPacksWithAWarning) {
  const std::vector<Row> rows = {{"cut.png", Of(Content::kFading), Convert({}, "PNG32")}};
  const std::vector<Made> made = MakePictures(rows, folder, pool);
  std::vector<uint8_t> bytes = FileBytes(made[0].path);
  ASSERT_GT(bytes.size(), 12u);
  ASSERT_EQ(std::string(bytes.end() - 8, bytes.end() - 4), "IEND");
  bytes.resize(bytes.size() - 12);
  WriteFileBytes(made[0].path, bytes);

  const PixmapPtr shown = LoadElementPixmap(made[0].path, 4, 0);
  ASSERT_TRUE(shown);
  ExpectSourceColours(*shown, rows[0].source, 1);
  std::vector<std::string> warned;
  PackOptions options;
  options.warned = [&](const std::string& file, const std::string& said) { warned.push_back(file + ": " + said); };
  ASSERT_EQ(PackShow(show, folder / "show.qlw", options), "");
  EXPECT_EQ(warned, std::vector<std::string>{
                        "Pictures/Valid/cut.png: the PNG file ends after its last row, without its end chunk"});
}

}  // namespace
