// Size-hinted JPEG decoding for a 512 texture: the pixmap decoder against
// libjpeg-turbo's own scaled decode of the same generated 12-megapixel file,
// side by side:
//   taskset -c 2 build/bench/bench_jpeg_decode
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_start.h"
#include "bench/photo_bitmap.h"
#include "bench/turbo_decode.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kTextureSide = 512;

// The photo-like picture as a JPEG file in memory, made once.
const std::vector<uint8_t>& TwelveMegapixelJpeg() {
  static const std::vector<uint8_t> bytes = MakePhotoJpeg(kWidth, kHeight, JPEG_QUALITYGOOD);
  return bytes;
}

void BM_PixmapSizeHintedDecode(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
  int width = 0;
  for (auto _ : state) {
    const PixmapPtr pixmap = DecodePixmap(jpeg.data(), static_cast<int64_t>(jpeg.size()), kTextureSide);
    width = pixmap ? pixmap->Width() : 0;
    benchmark::DoNotOptimize(pixmap);
  }
  state.counters["width"] = width;
}

// The same scale through libjpeg-turbo directly, straight into RGBA.
void BM_LibjpegTurboScaledDecode(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
  std::vector<uint8_t> pixels;
  int width = 0;
  for (auto _ : state) {
    int height = 0;
    TurboDecodeRgba(jpeg, kTextureSide, pixels, width, height);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["width"] = width;
}

}  // namespace

BENCHMARK(BM_PixmapSizeHintedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboScaledDecode)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
