// Model loading and bone animation: load times of a game character (168
// vertices, 6 bones, 220 frames) and of a large model (20,000 vertices, 60
// bones, 1,000 frames) beside a plain read of the same file, and where they
// are installed beside two general-purpose loaders; the animation step of 100
// characters per frame; and one frame of a file whose frame range outgrows
// its keys by far. Run with --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/stream.h"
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

// A skinned tube: vertices with normals and one set of texture coordinates,
// one brush, each vertex weighted to the bone of its ring and the next, and
// every bone keyed on every frame with position, scale and rotation.
std::string SkinnedTube(const ModelSize& m) {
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
  w.End().End().Anim(m.frames);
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
  return w.End().Bytes();
}

// An animation chunk after the bone raises the frame range to two billion
// while the bone's keys hold four frames.
std::string HugeFrameRange() {
  B3DWriter w;
  w.Node("m").Mesh().Verts(3).Tris(-1, {0, 1, 2}).Anim(3);
  w.Node("bone").Bone({{0, 1.0f}}).PositionKeys({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {3, 0, 0}}});
  return w.End().Anim(2000000000).End().Bytes();
}

// The model files, written once into a folder of their own and removed at exit.
class ModelFiles {
 public:
  ModelFiles() {
    folder_ = std::filesystem::temp_directory_path() / ("vistaloom-bench-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    Write("character.b3d", SkinnedTube(kCharacter));
    Write("large.b3d", SkinnedTube(kLarge));
    Write("huge_frames.b3d", HugeFrameRange());
  }
  ~ModelFiles() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Arg 0: the character, 1: the large model.
  std::string Sized(int64_t which) const { return Path(which == 0 ? "character.b3d" : "large.b3d"); }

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

void Label(benchmark::State& state) {
  const std::string path = Files().Sized(state.range(0));
  state.SetLabel((state.range(0) == 0 ? "character, " : "large, ") +
                 std::to_string(std::filesystem::file_size(path) / 1024) + " KiB");
}

// What any loader must pay: opening the file and reading it into memory.
void BM_ReadFile(benchmark::State& state) {
  const std::string path = Files().Sized(state.range(0));
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    const auto s = TStream::OpenRead("littleendian::" + path);
    bytes.resize(static_cast<size_t>(s->Size()));
    benchmark::DoNotOptimize(s->Read(bytes.data(), s->Size()));
  }
  Label(state);
}

void BM_LoadB3D(benchmark::State& state) {
  const std::string path = Files().Sized(state.range(0));
  for (auto _ : state) {
    const auto mesh = TModel::LoadAnimB3D(path);
    if (!mesh) state.SkipWithError("the model did not load");
    mesh->FreeEntity();
  }
  Label(state);
}

#ifdef VISTALOOM_BENCH_IRRLICHT
void BM_LoadIrrlicht(benchmark::State& state) {
  const std::string path = Files().Sized(state.range(0));
  IrrlichtLoader loader;
  for (auto _ : state) {
    if (!loader.LoadAndDrop(path)) state.SkipWithError("the model did not load");
  }
  Label(state);
}
BENCHMARK(BM_LoadIrrlicht)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

#ifdef VISTALOOM_BENCH_ASSIMP
void BM_LoadAssimp(benchmark::State& state) {
  const std::string path = Files().Sized(state.range(0));
  Assimp::Importer importer;
  for (auto _ : state) {
    if (importer.ReadFile(path, 0) == nullptr) state.SkipWithError("the model did not load");
    importer.FreeScene();
  }
  Label(state);
}
BENCHMARK(BM_LoadAssimp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

// One world update of 100 characters, each looping at its own speed.
void BM_Animate100Characters(benchmark::State& state) {
  std::vector<std::shared_ptr<TMesh>> characters;
  for (int i = 0; i < 100; ++i) {
    characters.push_back(TModel::LoadAnimB3D(Files().Path("character.b3d")));
    Animate(characters.back(), 1, 0.5f + 0.01f * float(i));
  }
  for (auto _ : state) TGlobal::UpdateWorld(1.0f);
  for (const auto& c : characters) c->FreeEntity();
}

// One world update of the model whose frame range far outgrows its keys.
void BM_HugeFrameRangeUpdate(benchmark::State& state) {
  const auto mesh = TModel::LoadAnimB3D(Files().Path("huge_frames.b3d"));
  Animate(mesh, 1, 1.0f);
  for (auto _ : state) TGlobal::UpdateWorld(1.0f);
  mesh->FreeEntity();
}

}  // namespace

BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadB3D)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animate100Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeFrameRangeUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
