// Frames of camera-facing textured sprites (each with its own 128x128 texture)
// through the engine's render pass, beside a minimal hand-written
// fixed-function loop that draws the same quads with the same textures, matrices
// and states: the floor this driver sets. Also counts heap allocations per
// engine frame. Needs a display:
//   scripts/with-xvfb taskset -c 2,3 build/bench/bench_render --benchmark_filter=EngineOverFloor
// Every figure is the median of 3 repetitions, with their spread ((largest -
// smallest) / median) beside it. EngineOverFloor takes engine and floor frames
// in turn and reports each side's median and 99th-percentile frame and their
// ratios.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "bench/bench_start.h"
#include "engine/api.h"
#include "engine/global.h"
#include "platform/display/display.h"

namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

// Every allocation is counted; GCC cannot see that new and delete below pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Scene {
  std::shared_ptr<TCamera> camera;
  std::vector<std::shared_ptr<TSprite>> sprites;
};

// count sprites on a grid filling the view, each with a texture of its own colour.
Scene Build(int count) {
  TGlobal::ClearWorld(1, 1, 1);
  Scene scene;
  scene.camera = CreateCamera();
  const int columns = 50;
  const auto picture = TPixmap::Create(128, 128);
  for (int i = 0; i < count; ++i) {
    const auto tex = CreateTexture(128, 128, 1);
    picture->Fill(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91), static_cast<uint8_t>(i * 13), 255);
    tex->UploadFrame(picture, 0);
    const auto s = CreateSprite();
    EntityTexture(s, tex);
    const int row = i / columns, column = i % columns;
    PositionEntity(s, (static_cast<float>(column) - 24.5f) * 0.8f, (static_cast<float>(row) - 20.0f) * 0.8f, 30.0f);
    ScaleSprite(s, 0.5f, 0.5f);
    scene.sprites.push_back(s);
  }
  RenderWorld();  // builds every sprite's drawing matrix once
  glFinish();
  return scene;
}

void BM_EngineSprites(benchmark::State& state) {
  const Scene scene = Build(static_cast<int>(state.range(0)));
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = g_allocations.load();
    RenderWorld();
    allocations += g_allocations.load() - before;
    glFinish();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The same quads: one texture bind, one matrix and one indexed draw each, with
// the pass's states (lighting with full ambient, depth test, culling) set once.
struct Floor {
  std::vector<const TMatrix*> matrices;
  std::vector<const TSurface*> quads;
  std::vector<GLuint> textures;

  explicit Floor(const Scene& scene) {
    for (const auto& s : scene.sprites) {
      matrices.push_back(&s->mat_sp);
      quads.push_back(GetSurface(s, 1).get());
      textures.push_back((*s->brush->tex[0]->gltex)[0]);
    }
  }

  void Frame(TCamera& camera) const {
    camera.Update();
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (size_t i = 0; i < matrices.size(); ++i) {
      // Each sprite has its own quad, as in the engine.
      const TSurface& quad = *quads[i];
      glVertexPointer(3, GL_FLOAT, 0, quad.vert_coords.data());
      glNormalPointer(GL_FLOAT, 0, quad.vert_norm.data());
      glColorPointer(4, GL_FLOAT, 0, quad.vert_col.data());
      glTexCoordPointer(2, GL_FLOAT, 0, quad.vert_tex_coords0.data());
      glBindTexture(GL_TEXTURE_2D, textures[i]);
      glPushMatrix();
      glMultMatrixf(matrices[i]->Data());
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, quad.tris.data());
      glPopMatrix();
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glFinish();
  }
};

void BM_FloorSprites(benchmark::State& state) {
  const Scene scene = Build(static_cast<int>(state.range(0)));
  const Floor floor(scene);
  for (auto _ : state) floor.Frame(*scene.camera);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which the given fraction of the frames lie (nearest rank).
double Percentile(std::vector<double> frames, double fraction) {
  const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(frames.size())));
  const size_t index = std::clamp<size_t>(rank, 1, frames.size()) - 1;
  std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(index), frames.end());
  return frames[index];
}

// (largest - smallest) / median of the repetitions.
double Spread(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  return median > 0.0 ? (sorted.back() - sorted.front()) / median : 0.0;
}

// Engine and floor frames taken in turn, so a machine whose load drifts
// weighs on both alike; the counters give each side's median and 99th
// percentile frame and the engine's ratio to the floor for each.
void BM_EngineOverFloor(benchmark::State& state) {
  const Scene scene = Build(static_cast<int>(state.range(0)));
  const Floor floor(scene);
  using Clock = std::chrono::steady_clock;
  std::vector<double> engine, plain;
  engine.reserve(static_cast<size_t>(state.max_iterations));
  plain.reserve(static_cast<size_t>(state.max_iterations));
  double engine_cpu = 0.0, plain_cpu = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    RenderWorld();
    glFinish();
    const auto t1 = Clock::now();
    const double c1 = ThreadSeconds();
    floor.Frame(*scene.camera);
    const auto t2 = Clock::now();
    const double c2 = ThreadSeconds();
    engine.push_back(Milliseconds(t1 - t0));
    plain.push_back(Milliseconds(t2 - t1));
    engine_cpu += c1 - c0;
    plain_cpu += c2 - c1;
  }
  const double n = static_cast<double>(state.iterations());
  // The calling thread's own work (the API side), apart from the rasteriser's threads.
  state.counters["engine_cpu_ms"] = engine_cpu * 1000.0 / n;
  state.counters["floor_cpu_ms"] = plain_cpu * 1000.0 / n;
  const double engine_median = Percentile(engine, 0.5), plain_median = Percentile(plain, 0.5);
  const double engine_p99 = Percentile(engine, 0.99), plain_p99 = Percentile(plain, 0.99);
  state.counters["engine_med_ms"] = engine_median;
  state.counters["engine_p99_ms"] = engine_p99;
  state.counters["floor_med_ms"] = plain_median;
  state.counters["floor_p99_ms"] = plain_p99;
  state.counters["med_ratio"] = engine_median / plain_median;
  state.counters["p99_ratio"] = engine_p99 / plain_p99;
}

}  // namespace

// The sprite counts and statistics every benchmark of this file shares.
void RepeatThrice(benchmark::internal::Benchmark* bench) {
  bench->Arg(500)
      ->Arg(2000)
      ->Repetitions(3)
      ->ComputeStatistics("spread", Spread, benchmark::kPercentage)
      ->ReportAggregatesOnly()
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
BENCHMARK(BM_EngineSprites)->Apply(RepeatThrice);
BENCHMARK(BM_FloorSprites)->Apply(RepeatThrice);
// 200 frame pairs per repetition: the 99th percentile is the third slowest frame.
BENCHMARK(BM_EngineOverFloor)->Apply(RepeatThrice)->Iterations(200);

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "render: no display (run under scripts/with-xvfb)\n");
    return 1;
  }
  TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TGlobal::ClearWorld(1, 1, 1);
  CloseGraphics();
  return 0;
}
