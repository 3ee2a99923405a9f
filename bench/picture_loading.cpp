// The whole picture load of a 12-megapixel JPEG file (read, size-hinted
// decode, resize to the texture level's power-of-two square) at the standard
// levels, as a loader thread does it for every picture of a set.
#include "player/picture_loading.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/photo_bitmap.h"
#include "platform/pixmap.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture written once to a temporary file.
const std::string& TwelveMegapixelFile() {
  static const std::string path = [] {
    FIBITMAP* bitmap = MakePhotoBitmap(kWidth, kHeight);
    const std::string file = "/tmp/bench_picture_loading_" + std::to_string(::getpid()) + ".jpg";
    FreeImage_Save(FIF_JPEG, bitmap, file.c_str(), JPEG_QUALITYGOOD);
    FreeImage_Unload(bitmap);
    return file;
  }();
  return path;
}

void BM_LoadImageChecked(benchmark::State& state) {
  const std::string& path = TwelveMegapixelFile();
  const int32_t level = static_cast<int32_t>(state.range(0));
  int side = 0;
  for (auto _ : state) {
    const TPicture picture = LoadImageChecked(path, level, 0);
    side = picture ? picture->Width() : 0;
    benchmark::DoNotOptimize(picture);
  }
  state.counters["side"] = side;
}
BENCHMARK(BM_LoadImageChecked)->Arg(2)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::remove(TwelveMegapixelFile().c_str());
  return 0;
}
