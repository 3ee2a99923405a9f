// Picks per second through CameraPick after a rendered frame: against 1000
// pickable sprites in box mode on a grid filling the view (the player's case),
// and against one 100k-triangle mesh picked by polygons. The screen points
// cycle over the view so hits and misses both count. Needs a display:
//   scripts/with-xvfb taskset -c 2,3 build/bench/bench_pick
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_start.h"
#include "engine/api.h"
#include "engine/global.h"
#include "platform/display/display.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPoints = 1024;

struct ScreenPoint {
  float x, y;
};

// A spread of points over the whole view.
std::vector<ScreenPoint> Points() {
  std::vector<ScreenPoint> points;
  for (int i = 0; i < kPoints; ++i) {
    points.push_back({static_cast<float>((i * 97) % kWidth), static_cast<float>((i * 61) % kHeight)});
  }
  return points;
}

std::shared_ptr<TCamera> StartScene() {
  TGlobal::ClearWorld(1, 1, 1);
  return CreateCamera();
}

// 1000 sprites, 40 x 25, filling the view at depth 60.
std::shared_ptr<TCamera> SpriteScene() {
  auto camera = StartScene();
  for (int i = 0; i < 1000; ++i) {
    const auto sprite = CreateSprite();
    PositionEntity(sprite, static_cast<float>(i % 40) * 3.0f - 58.5f, static_cast<float>(i / 40) * 3.0f - 36.0f, 60.0f);
    EntityPickMode(sprite, 3);
  }
  return camera;
}

// A 250 x 200 grid of cells, two triangles each (100 000), facing the camera,
// its surface gently waved in depth so the triangles are not all coplanar.
std::shared_ptr<TCamera> MeshScene() {
  auto camera = StartScene();
  const auto mesh = CreateMesh();
  const auto surf = CreateSurface(mesh);
  constexpr int kColumns = 250;
  constexpr int kRows = 200;
  for (int row = 0; row <= kRows; ++row) {
    for (int column = 0; column <= kColumns; ++column) {
      const float wave = static_cast<float>((column + row) % 7) * 0.05f;
      AddVertex(surf, static_cast<float>(column) * 0.5f - 62.5f, 50.0f - static_cast<float>(row) * 0.5f, 60.0f + wave);
    }
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int v = row * (kColumns + 1) + column;
      AddTriangle(surf, v, v + 1, v + kColumns + 2);
      AddTriangle(surf, v, v + kColumns + 2, v + kColumns + 1);
    }
  }
  EntityPickMode(mesh, 2);
  return camera;
}

void RunPicks(benchmark::State& state, const std::shared_ptr<TCamera>& camera) {
  RenderWorld();
  const auto points = Points();
  CameraPick(camera, 0, 0);  // builds the colliders once, outside the timing
  size_t next = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const ScreenPoint& p = points[next];
    next = (next + 1) % points.size();
    hits += CameraPick(camera, p.x, p.y) != nullptr ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["picks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_CameraPick_1000Sprites(benchmark::State& state) {
  RunPicks(state, SpriteScene());
}
BENCHMARK(BM_CameraPick_1000Sprites)->Unit(benchmark::kMicrosecond);

void BM_CameraPick_100kTriangleMesh(benchmark::State& state) {
  RunPicks(state, MeshScene());
}
BENCHMARK(BM_CameraPick_100kTriangleMesh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TGlobal::ClearWorld(1, 1, 1);
  CloseGraphics();
  return 0;
}
