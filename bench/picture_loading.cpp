// The whole picture load of a 12-megapixel JPEG file (read, size-hinted
// decode, resize to the texture level's power-of-two square) at the standard
// levels, as a loader thread does it for every picture of a set, beside the
// picture library's own work for the same result: libjpeg-turbo's scaled
// decode at the same scale plus one bilinear resize. The two take turns in
// each iteration, each on a thread of its own; the counters give their times,
// their ratio and the page faults of each (fresh memory costs a fault per 4 KiB):
//   taskset -c 2 build/bench/bench_picture_loading
#include "player/pictures/picture_loading.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_start.h"
#include "bench/photo_bitmap.h"
#include "bench/turbo_decode.h"
#include "platform/pictures/pixmap.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const std::vector<uint8_t>& TwelveMegapixelJpeg() {
  static const std::vector<uint8_t> bytes = MakePhotoJpeg(kWidth, kHeight, JPEG_QUALITYGOOD);
  return bytes;
}

// The same picture written once to a temporary file.
const std::string& TwelveMegapixelFile() {
  static const std::string path = [] {
    const std::string file = "/tmp/bench_picture_loading_" + std::to_string(::getpid()) + ".jpg";
    const std::vector<uint8_t>& bytes = TwelveMegapixelJpeg();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    return file;
  }();
  return path;
}

// libjpeg-turbo at the loader's scale, then FreeImage's bilinear resize of
// those pixels to the texture size; returns the resized side.
int LibraryDecodeAndResize(int32_t level) {
  const int max_side = MaxTextureSide(level);
  // The loader's size hint keeps the shorter side at the texture size.
  const int hint = (max_side * kWidth + kHeight - 1) / kHeight;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  TurboDecodeRgba(TwelveMegapixelJpeg(), kHeight <= max_side ? 0 : hint, pixels, width, height);
  FIBITMAP* wrapped = FreeImage_ConvertFromRawBitsEx(FALSE, pixels.data(), FIT_BITMAP, width, height, width * 4, 32,
                                                     FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
  const int side = std::min(NextPow2(std::min(width, height)), max_side);
  FIBITMAP* resized = FreeImage_Rescale(wrapped, side, side, FILTER_BILINEAR);
  const int result = static_cast<int>(FreeImage_GetWidth(resized));
  FreeImage_Unload(resized);
  FreeImage_Unload(wrapped);
  return result;
}

// Time and page faults of one call on a thread of its own, as the player loads
// pictures on loader threads (a new thread takes over the heap arena of the
// one before, as the player's successive loader threads do).
struct Measured {
  std::chrono::steady_clock::duration time{};
  long faults = 0;
};
template <typename Work>
void MeasureOnThread(Work work, Measured& total) {
  std::thread([&] {
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    const auto start = std::chrono::steady_clock::now();
    work();
    total.time += std::chrono::steady_clock::now() - start;
    getrusage(RUSAGE_THREAD, &after);
    total.faults += after.ru_minflt - before.ru_minflt;
  }).join();
}

void BM_LoadImageChecked(benchmark::State& state) {
  const std::string& path = TwelveMegapixelFile();
  const int32_t level = static_cast<int32_t>(state.range(0));
  Measured loader, library;
  int side = 0, library_side = 0;
  for (auto _ : state) {
    MeasureOnThread(
        [&] {
          const TPicture picture = LoadImageChecked(path, level, 0);
          side = picture ? picture->Width() : 0;
        },
        loader);
    MeasureOnThread([&] { library_side = LibraryDecodeAndResize(level); }, library);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["side"] = side;
  state.counters["loader_ms"] = std::chrono::duration<double, std::milli>(loader.time).count() / n;
  state.counters["library_ms"] = std::chrono::duration<double, std::milli>(library.time).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(loader.time) / std::chrono::duration<double>(library.time);
  state.counters["loader_faults"] = static_cast<double>(loader.faults) / n;
  state.counters["library_faults"] = static_cast<double>(library.faults) / n;
  if (side != library_side) state.SkipWithError("the loader and the library made different sizes");
}
BENCHMARK(BM_LoadImageChecked)->Arg(2)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(TwelveMegapixelFile().c_str());
  return 0;
}
