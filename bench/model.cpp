// Model loading and bone animation: load times and peak memory of a game
// character (168 vertices, 6 bones, 220 keyed frames), of a large model
// (20,000 vertices, 60 bones, 1,000 frames) and of the character with its
// frame count raised to 699,000 (its animation chunk before the bones, as
// exporters write it, and after them), each beside a plain read of the file
// and, where they are installed, two general-purpose loaders timed in the same
// loop; then posing: SetAnimTime and one world update of one model late in its
// frame range, and the animation step of 100 characters per frame. Run with
// --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/child_measure.h"
#include "engine/api.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/core/stream.h"
#include "tests/engine/b3d_writer.h"

#ifdef VISTALOOM_BENCH_IRRLICHT
#include "bench/comparison/irrlicht_loader.h"
#endif
#ifdef VISTALOOM_BENCH_ASSIMP
#include <assimp/Importer.hpp>
#endif

namespace {

struct ModelSize {
  int around, rings;  // vertices: a tube of rings
  int bones, frames;  // bones in a chain up the tube, a key of each kind on every frame
};

constexpr ModelSize kCharacter{12, 14, 6, 220};
constexpr ModelSize kLarge{100, 200, 60, 1000};
constexpr int32_t kHugeFrameCount = 699000;

// Where the frame count stands beside the keys of the bones.
enum class FrameCount {
  kKeyed,       // the last keyed frame, in the mesh before the bones
  kHugeBefore,  // far more frames, in the mesh before the bones: the order exporters write
  kHugeAfter,   // the keyed count before the bones, then far more frames after them
};

// A skinned tube: vertices with normals and one set of texture coordinates,
// one brush, each vertex weighted to the bone of its ring and the next, and
// every bone keyed on every frame with position, scale and rotation.
std::string SkinnedTube(const ModelSize& m, FrameCount count = FrameCount::kKeyed) {
  B3DWriter w;
  w.Begin("BRUS").Int(0).Str("skin").Floats({1, 1, 1, 1, 0}).Ints({1, 0}).End();
  // Laid out as other readers expect too: the vertex and triangle chunks
  // inside the mesh chunk.
  w.Node("body").Begin("MESH").Int(0).Begin("VRTS").Ints({1, 1, 2});
  for (int r = 0; r < m.rings; ++r) {
    for (int a = 0; a < m.around; ++a) {
      const float angle = 6.2831853f * float(a) / float(m.around);
      const float c = std::cos(angle), s = std::sin(angle);
      w.Floats({c, float(r) * 0.25f, s, c, 0, s, float(a) / float(m.around), float(r) / float(m.rings)});
    }
  }
  w.End().Begin("TRIS").Int(0);
  for (int r = 0; r + 1 < m.rings; ++r) {
    for (int a = 0; a < m.around; ++a) {
      const int v = r * m.around + a, right = r * m.around + (a + 1) % m.around;
      w.Ints({v, right, v + m.around, right, right + m.around, v + m.around});
    }
  }
  w.End().End().Anim(count == FrameCount::kHugeBefore ? kHugeFrameCount : m.frames);
  const float rings_per_bone = float(m.rings) / float(m.bones);
  for (int b = 0; b < m.bones; ++b) {
    w.Node("bone" + std::to_string(b), {0, b == 0 ? 0.0f : rings_per_bone * 0.25f, 0}).Begin("BONE");
    for (int r = 0; r < m.rings; ++r) {
      // Shared with the bone below over one bone's length; the last bone takes
      // the top alone.
      const float along = float(r) / rings_per_bone - float(b);
      const bool top = b == m.bones - 1 && along >= 0.0f;
      if (along <= -1.0f || (along >= 1.0f && !top)) continue;
      const float weight = top ? 1.0f : 1.0f - std::fabs(along);
      for (int a = 0; a < m.around; ++a) w.Int(r * m.around + a).Float(weight);
    }
    w.End().Begin("KEYS").Int(7);
    for (int f = 0; f <= m.frames; ++f) {
      const float sway = 0.1f * std::sin(float(f) * 0.05f + float(b));
      w.Int(f).Floats({0, b == 0 ? 0.0f : rings_per_bone * 0.25f, 0}).Floats({1, 1, 1});
      w.Floats({std::cos(sway), 0, 0, std::sin(sway)});
    }
    w.End();
  }
  for (int b = 0; b < m.bones; ++b) w.End();
  if (count == FrameCount::kHugeAfter) w.Anim(kHugeFrameCount);
  return w.End().Bytes();
}

struct ModelFile {
  const char* name;
  const char* label;
  ModelSize size;
  FrameCount count;
};

// Arg n of the load benchmarks is file n.
constexpr std::array<ModelFile, 4> kFiles{{
    {"character.b3d", "character", kCharacter, FrameCount::kKeyed},
    {"large.b3d", "large", kLarge, FrameCount::kKeyed},
    {"huge_before.b3d", "character, 699,000 frames before the bones", kCharacter, FrameCount::kHugeBefore},
    {"huge_after.b3d", "character, 699,000 frames after the bones", kCharacter, FrameCount::kHugeAfter},
}};
constexpr int64_t kCharacterFile = 0;
constexpr int64_t kHugeBeforeFile = 2;
constexpr int64_t kLastFile = static_cast<int64_t>(kFiles.size()) - 1;

// The model files, written once into a folder of their own and removed at exit.
class ModelFiles {
 public:
  ModelFiles() {
    folder_ = std::filesystem::temp_directory_path() / ("vistaloom-bench-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    for (const ModelFile& f : kFiles) Write(f.name, SkinnedTube(f.size, f.count));
  }
  ~ModelFiles() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Path(int64_t which) const { return (folder_ / kFiles.at(static_cast<size_t>(which)).name).string(); }

 private:
  void Write(const char* name, const std::string& bytes) {
    const auto s = TStream::OpenWrite((folder_ / name).string());
    s->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    s->Close();
  }
  std::filesystem::path folder_;
};

const ModelFiles& Files() {
  static const ModelFiles files;
  return files;
}

void Label(benchmark::State& state, const std::string& extra = "") {
  const auto which = state.range(0);
  state.SetLabel(std::string(kFiles.at(static_cast<size_t>(which)).label) + ", " +
                 std::to_string(std::filesystem::file_size(Files().Path(which)) / 1024) + " KiB" + extra);
}

// The loaders compared. Each loads the file and lets it go again; false when
// the file did not load. A loader's own set-up (a device, an importer) is made
// once and not timed.
struct Loader {
  const char* name;
  std::function<std::function<bool(const std::string&)>()> make;
};

std::vector<Loader> Loaders() {
  std::vector<Loader> loaders;
  loaders.push_back({"ours", [] {
                       return std::function<bool(const std::string&)>([](const std::string& path) {
                         const auto mesh = TModel::LoadAnimB3D(path);
                         if (mesh) mesh->FreeEntity();
                         return mesh != nullptr;
                       });
                     }});
#ifdef VISTALOOM_BENCH_IRRLICHT
  loaders.push_back({"irrlicht", [] {
                       auto loader = std::make_shared<IrrlichtLoader>();
                       return std::function<bool(const std::string&)>(
                           [loader](const std::string& path) { return loader->LoadAndDrop(path); });
                     }});
#endif
#ifdef VISTALOOM_BENCH_ASSIMP
  loaders.push_back({"assimp", [] {
                       auto importer = std::make_shared<Assimp::Importer>();
                       return std::function<bool(const std::string&)>([importer](const std::string& path) {
                         const bool loaded = importer->ReadFile(path, 0) != nullptr;
                         importer->FreeScene();
                         return loaded;
                       });
                     }});
#endif
  return loaders;
}

// How far one load raises resident memory above what was resident before it,
// in KiB (-1 when the file did not load). Each load runs in a child process
// of its own, forked before any model was loaded, so that no loader reuses
// pages another left behind.
int64_t PeakRiseKiB(const Loader& loader, const std::string& path) {
  const auto child = InChild([&] {
    const auto load = loader.make();
    bool loaded = false;
    const int64_t rise = MeasurePeakRise([&] { loaded = load(path); });
    return loaded ? rise : int64_t{-1};
  });
  return child.complete ? child.figures : -1;
}

// Peak rises per file and loader, measured before the benchmarks run.
std::vector<std::vector<int64_t>>& Peaks() {
  static std::vector<std::vector<int64_t>> peaks;
  return peaks;
}

void MeasurePeaks() {
  const auto loaders = Loaders();
  for (size_t f = 0; f < kFiles.size(); ++f) {
    Peaks().emplace_back();
    for (const Loader& l : loaders) Peaks().back().push_back(PeakRiseKiB(l, Files().Path(static_cast<int64_t>(f))));
  }
}

// What any loader must pay: opening the file and reading it into memory.
void BM_ReadFile(benchmark::State& state) {
  const std::string path = Files().Path(state.range(0));
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    const auto s = TStream::OpenRead("littleendian::" + path);
    bytes.resize(static_cast<size_t>(s->Size()));
    benchmark::DoNotOptimize(s->Read(bytes.data(), s->Size()));
  }
  Label(state);
}

// Every iteration loads the file with each loader in turn, so that they share
// the machine's state (caches, clock, other load) alike. The time is ours;
// the counters give each loader's mean load in ms, the ratio of ours to each
// other loader's, and each loader's peak memory rise in MiB.
void BM_Load(benchmark::State& state) {
  const auto which = state.range(0);
  const std::string path = Files().Path(which);
  const auto loaders = Loaders();
  std::vector<std::function<bool(const std::string&)>> loads;
  for (const Loader& l : loaders) loads.push_back(l.make());
  std::vector<double> seconds(loads.size(), 0.0);
  std::vector<bool> failed(loads.size(), false);
  for (auto _ : state) {
    double ours = 0.0;
    for (size_t i = 0; i < loads.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const bool loaded = loads[i](path);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!loaded) failed[i] = true;
      seconds[i] += s;
      if (i == 0) ours = s;
    }
    state.SetIterationTime(ours);
  }
  if (failed[0]) state.SkipWithError("the model did not load");
  const double n = static_cast<double>(state.iterations());
  std::string notes;
  for (size_t i = 0; i < loads.size(); ++i) {
    const std::string name = loaders[i].name;
    if (failed[i]) {
      notes += "; " + name + " did not load it";
      continue;
    }
    state.counters[name + "_ms"] = seconds[i] * 1e3 / n;
    if (i > 0 && seconds[i] > 0.0) state.counters["ours/" + name] = seconds[0] / seconds[i];
    const auto& peaks = Peaks();
    if (static_cast<size_t>(which) < peaks.size() && peaks[static_cast<size_t>(which)][i] >= 0) {
      state.counters[name + "_peak_MiB"] = static_cast<double>(peaks[static_cast<size_t>(which)][i]) / 1024.0;
    }
  }
  Label(state, notes);
}

// A time late in a file's frame range: frame 200.5 of the character's 220,
// frame 698,000.5 of the huge count's 699,000.
float LateFrame(int64_t which) { return which == kCharacterFile ? 200.5f : 698000.5f; }

// SetAnimTime late in the frame range of one model.
void BM_SetAnimTime(benchmark::State& state) {
  const auto which = state.range(0);
  const auto mesh = TModel::LoadAnimB3D(Files().Path(which));
  if (!mesh) {
    state.SkipWithError("the model did not load");
    return;
  }
  for (auto _ : state) SetAnimTime(mesh, LateFrame(which));
  mesh->FreeEntity();
  Label(state);
}

// One world update of one model looping, from a time late in its frame range.
void BM_UpdateWorldOneModel(benchmark::State& state) {
  const auto which = state.range(0);
  const auto mesh = TModel::LoadAnimB3D(Files().Path(which));
  if (!mesh) {
    state.SkipWithError("the model did not load");
    return;
  }
  Animate(mesh, 1, 0.5f);
  for (auto _ : state) {
    mesh->anim_time = LateFrame(which);
    TGlobal::UpdateWorld(1.0f);
  }
  mesh->FreeEntity();
  Label(state);
}

// One world update of 100 characters, each looping at its own speed.
void BM_Animate100Characters(benchmark::State& state) {
  std::vector<std::shared_ptr<TMesh>> characters;
  for (int i = 0; i < 100; ++i) {
    characters.push_back(TModel::LoadAnimB3D(Files().Path(kCharacterFile)));
    Animate(characters.back(), 1, 0.5f + 0.01f * float(i));
  }
  for (auto _ : state) TGlobal::UpdateWorld(1.0f);
  for (const auto& c : characters) c->FreeEntity();
}

}  // namespace

BENCHMARK(BM_ReadFile)->DenseRange(0, kLastFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->DenseRange(0, kLastFile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetAnimTime)->Arg(kCharacterFile)->Arg(kHugeBeforeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWorldOneModel)->Arg(kCharacterFile)->Arg(kHugeBeforeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animate100Characters)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MeasurePeaks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
