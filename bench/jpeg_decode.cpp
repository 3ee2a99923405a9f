// Size-hinted JPEG decoding for a 512 texture: the pixmap decoder (FreeImage's
// DCT scaling, then the RGBA copy) against libjpeg-turbo's own scaled decode of
// the same generated 12-megapixel file, side by side.
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/photo_bitmap.h"
#include "platform/pixmap.h"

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
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    int denominator = 1;
    const int longer = static_cast<int>(std::max(info.image_width, info.image_height));
    while (denominator < 8 && longer / (denominator * 2) >= kTextureSide) denominator *= 2;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(denominator);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    const size_t row = static_cast<size_t>(info.output_width) * 4;
    pixels.resize(row * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW line = pixels.data() + row * info.output_scanline;
      jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["width"] = width;
}

}  // namespace

BENCHMARK(BM_PixmapSizeHintedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
