// Texture upload on the main thread: one picture of 256 to 2048 pixels a side
// through the engine's frame upload, plain and with CPU-built mipmaps. Needs a
// display:
//   scripts/with-xvfb taskset -c 2,3 build/bench/bench_texture_upload
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_start.h"
#include "engine/texture.h"
#include "platform/display/display.h"
#include "platform/display/gl_name_queue.h"

namespace {

// Uploads one solid-filled square picture of state.range(0) pixels a side with the given texture
// flags, repeating the upload for each timed iteration.
void Upload(benchmark::State& state, int flags) {
  const int side = static_cast<int>(state.range(0));
  const PixmapPtr picture = TPixmap::Create(side, side);
  picture->Fill(120, 80, 40, 255);
  TTexture texture;
  texture.flags = flags;
  for (auto _ : state) {
    texture.UploadFrame(picture, 0);
    // glFinish waits until GL has completed the queued commands, so each iteration's time covers
    // the driver's work and not only the queuing of it.
    glFinish();
    FreeGLNames(GLNameKind::kTexture, *texture.gltex, texture.gl_generation);
  }
  // Four bytes per pixel: at side 1024 each iteration counts 1024 × 1024 × 4 = 4,194,304 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}

void BM_UploadTexture(benchmark::State& state) {
  Upload(state, kTexColour);
}
void BM_UploadMipmappedTexture(benchmark::State& state) {
  Upload(state, kTexColour | kTexMipmapped);
}

}  // namespace

BENCHMARK(BM_UploadTexture)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadMipmappedTexture)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  std::string reason;
  // The graphics must open before any benchmark runs; on failure the reason goes to stderr and the
  // program exits with 1.
  if (!OpenGraphics(640, 480, 0, 60, kGraphicsBackBuffer | kGraphicsDepthBuffer, &reason)) {
    std::fprintf(stderr, "texture_upload: %s\n", reason.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CloseGraphics();
  return 0;
}
