// Mesh collider speed: building the tree of a 100k-triangle mesh, and picks
// per second through the tree beside a brute-force loop over every triangle
// of the same mesh (both under the same rotated, scaled transform):
//   taskset -c 2 build/bench/bench_collider
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_start.h"
#include "engine/collision/collision.h"
#include "platform/core/random.h"

namespace {
// kColumns and kRows count cells, so the grid has one more vertex than cells along each side: 251
// x 201 = 50 451 vertices.
constexpr int kColumns = 250;
constexpr int kRows = 200;  // 250 x 200 cells, two triangles each: 100 000 triangles
// Each pick benchmark cycles through this many lines with a running index modulo the list size.
constexpr int kLines = 1024;

// A rolling terrain in x and z, facing +y.
struct Terrain {
  // Flat x, y, z triples laid out row by row, with kColumns + 1 vertices in each row; x is the
  // column and z is the row.
  std::vector<float> coordinates;
  std::vector<uint32_t> indices;
  int32_t triangles = 0;
  int32_t vertices = 0;

  Terrain() {
    for (int row = 0; row <= kRows; ++row) {
      for (int column = 0; column <= kColumns; ++column) {
        // Heights stay within -3 to 3.
        const float height = 3.0f * std::sin(column * 0.07f) * std::cos(row * 0.05f);
        coordinates.insert(coordinates.end(), {float(column), height, float(row)});
      }
    }
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        // v is the cell's corner in this row and below is the same column one row on. For row 0,
        // column 0: v = 0 and below = 251, giving triangles (0, 251, 252) and (0, 252, 1).
        const auto v = static_cast<uint32_t>(row * (kColumns + 1) + column);
        const uint32_t below = v + kColumns + 1;
        indices.insert(indices.end(), {v, below, below + 1, v, below + 1, v + 1});
      }
    }
    // 250 x 200 cells x 2 = 100 000 triangles.
    triangles = static_cast<int32_t>(indices.size() / 3);
    vertices = static_cast<int32_t>(coordinates.size() / 3);
  }

  // Returns a new mesh info on every call; each caller here frees it with col_meshinfo_free.
  ColMeshInfo* Info() const {
    ColMeshInfo* info = col_meshinfo_new();
    col_meshinfo_add_surface(info, triangles, vertices, indices.data(), coordinates.data(), 1);
    return info;
  }
};

const Terrain& TheTerrain() {
  static const Terrain terrain;
  return terrain;
}

MeshCollider* TheCollider() {
  // The tree is built on first use and then kept for the whole run. Its mesh info is freed as soon
  // as the build returns.
  static MeshCollider* collider = [] {
    ColMeshInfo* info = TheTerrain().Info();
    MeshCollider* built = col_collider_build(info);
    col_meshinfo_free(info);
    return built;
  }();
  return collider;
}

// Slightly turned and scaled, so the query's inverse transform does real work.
ColTransform TheTransform() {
  const float a = 0.2f;
  const ColMatrix turn{{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
  const ColMatrix scale{{1.5f, 0, 0}, {0, 1, 0}, {0, 0, 1.5f}};
  // Scale and turn are combined into one matrix, and the mesh is also moved by (-100, 0, -50).
  return {col_matrix_multiply(scale, turn), {-100, 0, -50}};
}

// Straight down onto the terrain, or from a camera-like height at a slant
// across a good part of it.
std::vector<ColLine> PickLines(bool slanted) {
  // The fixed seed gives the tree and brute-force benchmarks the same lines on every run.
  ParkMiller random(7);
  const ColTransform transform = TheTransform();
  std::vector<ColLine> lines;
  for (int n = 0; n < kLines; ++n) {
    // The point is chosen in the terrain's own x and z range at height 0, then placed in the
    // world, so every target lies over the moved mesh.
    const ColVector local{float(random.NextUnit() * kColumns), 0, float(random.NextUnit() * kRows)};
    const ColVector target = col_transform_point(transform, local);
    const ColVector start = slanted ? target + ColVector{-60, 40, -60} : target + ColVector{0, 20, 0};
    // The second field is twice the offset from start to target. For a straight-down line that is
    // (0, -40, 0) from 20 units above.
    lines.push_back({start, (target - start) * 2.0f});
  }
  return lines;
}

void BM_ColliderBuild100k(benchmark::State& state) {
  ColMeshInfo* info = TheTerrain().Info();
  // Each iteration times one build together with its free, all from the same mesh info.
  for (auto _ : state) {
    MeshCollider* collider = col_collider_build(info);
    benchmark::DoNotOptimize(collider);
    col_collider_free(collider);
  }
  col_meshinfo_free(info);
  state.counters["triangles"] = TheTerrain().triangles;
}
BENCHMARK(BM_ColliderBuild100k)->Unit(benchmark::kMillisecond);

void BM_PickTree(benchmark::State& state) {
  const bool slanted = state.range(0) != 0;
  // The second argument is the radius times ten, so 5 gives 0.5.
  const float radius = static_cast<float>(state.range(1)) / 10.0f;
  const std::vector<ColLine> lines = PickLines(slanted);
  MeshCollider* collider = TheCollider();
  const ColTransform transform = TheTransform();
  const ColVector zero{0, 0, 0};
  ColInfo* info = col_info_new(&zero, &zero, &zero);
  size_t n = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    ColHit hit;
    // hits adds up col_pick_test's result, and hit_share below is its mean over all picks.
    hits += col_pick_test(info, &lines[n++ % lines.size()], radius, &hit, &transform, collider, kColMethodPolygons);
  }
  col_info_free(info);
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickTree)->ArgNames({"slanted", "radius_x10"})->Args({0, 0})->Args({1, 0})->Args({1, 5});

void BM_PickBruteForce(benchmark::State& state) {
  const bool slanted = state.range(0) != 0;
  const float radius = static_cast<float>(state.range(1)) / 10.0f;
  const std::vector<ColLine> lines = PickLines(slanted);
  const MeshCollider& collider = *TheCollider();
  const ColTransform transform = TheTransform();
  size_t n = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const ColLine& line = lines[n++ % lines.size()];
    ColHit hit;
    int32_t found = 0;
    // The brute-force side transforms all three corners of every triangle on every pick, so each
    // pick costs 100 000 triangle tests.
    for (const ColTriangle& t : collider.triangles) {
      // The results are ORed, so a line that touches several triangles still counts once.
      found |= col_triangle_collide(hit, line, radius, col_transform_point(transform, collider.vertices[t.v0]),
                                    col_transform_point(transform, collider.vertices[t.v1]),
                                    col_transform_point(transform, collider.vertices[t.v2]));
    }
    hits += found;
    // This keeps the per-triangle loop from being removed as dead code.
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
// These use the same argument pairs as BM_PickTree so the two report side by side.
BENCHMARK(BM_PickBruteForce)->ArgNames({"slanted", "radius_x10"})->Args({0, 0})->Args({1, 0})->Args({1, 5});
}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
