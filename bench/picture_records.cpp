// Time and peak memory of one decode of image records whose few bytes declare
// an enormous picture (run-length coded BMPs ending at once or in busy runs, a
// 1-bit PNG of zeros), of the records whose declared size alone bounds their
// cost (a grey PNG a pixel wide, 16-bit RGBA PNGs of zeros, 16- and 32-bit BMPs
// with colour masks, crafted JPEGs of several scans or arithmetic coding)
// beside plain pictures shown at the same size, of valid JPEGs of many scans
// and a damaged progressive one, and of pools of large
// photo-like PNGs and BMPs, the way the player loads them (an image record read
// at texture level 4, 1024 pixels) and the way the show packer reads a picture
// for its small icons (a size hint of 64). Each measurement runs in a child
// process of its own; its peak is the growth of the resident set (VmHWM, reset
// first) over what the child held before the decode, its free heap handed back
// to the system:
//   build/bench/bench_picture_records [runs (3)] [only the rows whose name holds this]
#include <FreeImage.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_start.h"
#include "bench/child_measure.h"
#include "bench/huge_records.h"
#include "bench/photo_bitmap.h"
#include "platform/core/stream.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_orientation.h"
#include "platform/pictures/pixmap.h"
#include "player/pictures/picture_loading.h"
#include "tests/support/crafted_jpeg.h"
#include "tests/support/libjpeg_file.h"

namespace {

constexpr int kPlayerLevel = 4;
constexpr int kPackerHint = 64;
constexpr int kPoolPictures = 4;

// --- the pool pictures --------------------------------------------------------

std::vector<uint8_t> PhotoPng(int width, int height) {
  return EncodeAndUnload(MakePhotoBitmap(width, height), FIF_PNG, 0);
}

std::vector<uint8_t> PhotoBmp(int width, int height) {
  return EncodeAndUnload(MakePhotoBitmap(width, height), FIF_BMP, 0);
}

// --- crafted JPEGs ------------------------------------------------------------

// The worst record of each class a stranger's JPEG can be, and plain photos
// shown at the same size. 11585^2 is the largest square a picture of several
// scans or arithmetic coding may declare.
std::vector<HugeRecord> JpegRecords() {
  constexpr int kPhotoSide = 5700;
  constexpr int kCeilingSide = 11585;
  return {
      {"plain photo JPEG, 5700^2, quality 90", MakePhotoJpeg(kPhotoSide, kPhotoSide, 90)},
      {"plain photo JPEG, progressive, 5700^2", MakePhotoJpeg(kPhotoSide, kPhotoSide, 90 | JPEG_PROGRESSIVE)},
      {"progressive, empty DC scan x3000, 5700^2", RepeatedEmptyDcScans(kPhotoSide, 3000)},
      {"progressive, end-of-band AC scan x3000, 5700^2", RepeatedEndOfBandScans(kPhotoSide, 3000)},
      {"progressive, end-of-band AC scan x3000, 11585^2", RepeatedEndOfBandScans(kCeilingSide, 3000)},
      {"arithmetic, no data, 46000^2", ArithmeticWithoutData(46000, 46000, false)},
      {"arithmetic, no data, 11585^2", ArithmeticWithoutData(kCeilingSide, kCeilingSide, false)},
      {"arithmetic progressive, no data, 11585^2", ArithmeticWithoutData(kCeilingSide, kCeilingSide, true)},
      {"arithmetic progressive, no data, DC scan x3000, 11585^2",
       ArithmeticWithoutData(kCeilingSide, kCeilingSide, true, 3, 0, 3000)},
      {"arithmetic Adobe CMYK, no data, 46000^2", ArithmeticWithoutData(46000, 46000, false, 4)},
      {"arithmetic Adobe YCCK, no data, 11585^2", ArithmeticWithoutData(kCeilingSide, kCeilingSide, false, 4, 2)},
      {"restart every MCU, data stops at a comment, 46000^2", RestartsUntilComment(46000, 46000, 4)},
      // Valid pictures of many scans, as jpegtran -scans writes them, and a
      // progressive photo damaged in its fourth scan.
      {"grey 1024x768, a scan per coefficient (64 passes)",
       LibjpegEncode(1024, 768, {.colour = JCS_GRAYSCALE, .scans = ScanPerCoefficient()})},
      {"colour 1024x768, 100 scans", LibjpegEncode(1024, 768, {.scans = HundredScans()})},
      {"progressive photo 1600x1200, FF D0 in scan 4",
       WithMarkerInScan(MakePhotoJpeg(1600, 1200, 90 | JPEG_PROGRESSIVE), 4, 0xD0)},
  };
}

// A BMP of 16 bits (RGB565) or 32 bits (with an alpha mask) with colour masks,
// its pixels a pattern: every pixel goes through the masked path.
std::vector<uint8_t> MaskedBmp(int bits, int width, int height) {
  BmpFile bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bits = bits;
  bmp.compression = 3;
  if (bits == 16) {
    bmp.masks[0] = 0xF800;
    bmp.masks[1] = 0x07E0;
    bmp.masks[2] = 0x001F;
  } else {
    bmp.masks[0] = 0x00FF0000;
    bmp.masks[1] = 0x0000FF00;
    bmp.masks[2] = 0x000000FF;
    bmp.masks[3] = 0xFF000000;
  }
  const int64_t row_bytes = (int64_t{width} * bits + 31) / 32 * 4;
  bmp.pixels.resize(static_cast<size_t>(row_bytes * height));
  for (size_t i = 0; i < bmp.pixels.size(); ++i) bmp.pixels[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  return bmp.Bytes();
}

// --- one measurement in a child ------------------------------------------------

struct Figures {
  double ms = -1.0;
  double peak_mb = -1.0;
  int width = 0;
  int height = 0;
};

// Runs work in a fresh child: the time it took, the growth of the resident set
// at its peak, and the size of the last picture it made.
Figures DecodeInChild(const std::function<PixmapPtr()>& work) {
  return InChild([&work] {
           // Free heap pages go back to the system first, so that the decode's own
           // memory shows as growth even where it reuses what the parent freed.
           malloc_trim(0);
           PixmapPtr picture;
           const WorkCost cost = MeasureWork([&] { picture = work(); });
           Figures figures;
           figures.ms = cost.ms;
           figures.peak_mb = cost.PeakRiseMb();
           figures.width = picture ? picture->Width() : 0;
           figures.height = picture ? picture->Height() : 0;
           return figures;
         })
      .figures;
}

// The player's load of an image record holding the bytes.
PixmapPtr PlayerLoad(const std::vector<uint8_t>& bytes) {
  auto record = TStream::FromBytes();
  record->WriteInt(1);
  record->WriteInt(static_cast<int32_t>(bytes.size()));
  record->WriteBytes(bytes.data(), std::ssize(bytes));
  record->Seek(0);
  return LoadImageFromStream(*record, kPlayerLevel);
}

PixmapPtr PackerLoad(const std::vector<uint8_t>& bytes) {
  return DecodeUprightPixmap(bytes.data(), std::ssize(bytes), kPackerHint);
}

// The rows to measure: those whose name holds this text (all when empty).
std::string g_only;

void Measure(const std::string& name, int runs, const std::function<PixmapPtr()>& work) {
  if (name.find(g_only) == std::string::npos) return;
  std::vector<double> times;
  double peak = 0.0;
  Figures last;
  for (int i = 0; i < runs; ++i) {
    last = DecodeInChild(work);
    times.push_back(last.ms);
    peak = std::max(peak, last.peak_mb);
  }
  std::sort(times.begin(), times.end());
  std::printf("  %-52s %9.1f ms %9.1f MB   %d x %d\n", name.c_str(), times[times.size() / 2], peak, last.width,
              last.height);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (argc > 2) g_only = argv[2];
  std::printf("making the records...\n");
  std::fflush(stdout);
  const std::vector<HugeRecord> records = HugeRecords();
  const std::vector<uint8_t> png = PhotoPng(5120, 2880);
  const std::vector<uint8_t> bmp = PhotoBmp(5120, 2880);
  const std::vector<HugeRecord> declared = DeclaredSizePngs();
  const std::vector<HugeRecord> masked = {{"16-bit BMP (RGB565), 5120 x 2880", MaskedBmp(16, 5120, 2880)},
                                          {"32-bit BMP with an alpha mask, 5120 x 2880", MaskedBmp(32, 5120, 2880)}};

  std::printf("median time and peak growth of %d runs, each a fresh process (name, bytes):\n", runs);
  std::printf("the player, an image record at texture level %d:\n", kPlayerLevel);
  for (const HugeRecord& record : records) {
    Measure(record.name + " (" + std::to_string(record.bytes.size()) + " B)", runs,
            [&record] { return PlayerLoad(record.bytes); });
  }
  std::printf("the packer, a size hint of %d:\n", kPackerHint);
  for (const HugeRecord& record : records) {
    Measure(record.name, runs, [&record] { return PackerLoad(record.bytes); });
  }
  std::printf("the player, at level %d: PNGs and BMPs bounded by their declared size, and plain pictures:\n",
              kPlayerLevel);
  for (const std::vector<HugeRecord>* list : {&declared, &masked}) {
    for (const HugeRecord& record : *list) {
      Measure(record.name + " (" + std::to_string(record.bytes.size() / 1024) + " KB)", runs,
              [&record] { return PlayerLoad(record.bytes); });
    }
  }
  for (const auto& [name, bytes] :
       {std::pair{"plain PNG, 5120 x 2880", &png}, std::pair{"plain BMP, 5120 x 2880", &bmp}}) {
    Measure(std::string(name) + " (" + std::to_string(bytes->size() / 1024) + " KB)", runs,
            [bytes] { return PlayerLoad(*bytes); });
  }
  std::printf("the player, JPEGs at texture level %d:\n", kPlayerLevel);
  for (const HugeRecord& record : JpegRecords()) {
    Measure(record.name + " (" + std::to_string(record.bytes.size()) + " B)", runs,
            [&record] { return PlayerLoad(record.bytes); });
  }
  std::printf("the player, a pool of %d photo-like pictures of 5120 x 2880 at level %d:\n", kPoolPictures,
              kPlayerLevel);
  for (const auto& [name, bytes] : {std::pair{"PNG", &png}, std::pair{"BMP, 24 bits", &bmp}}) {
    Measure(std::string(name) + " (" + std::to_string(bytes->size() / 1024) + " KB each)", runs, [bytes] {
      PixmapPtr last;
      for (int i = 0; i < kPoolPictures; ++i) last = PlayerLoad(*bytes);
      return last;
    });
  }
  return 0;
}
