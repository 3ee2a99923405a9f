// LoadWrapper on a content file of 3000 pictures, beside a plain sequential
// read of the same file: loading must touch only the record headers:
//   taskset -c 2 build/bench/bench_content
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_start.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"

namespace {

// The pictures are split evenly, 300 to a pool.
constexpr int kPictures = 3000;
constexpr int kPools = 10;

// Writes raw int32 values in host byte order. A string is its length followed by two bytes per
// character: the character, then 0.
class Bytes {
 public:
  explicit Bytes(std::FILE* file) : file_(file) {}
  void Int(int32_t value) { Put(&value, 4); }
  void Str(const std::string& ascii) {
    Int(static_cast<int32_t>(ascii.size()));
    for (const char c : ascii) {
      const char unit[2] = {c, 0};
      Put(unit, 2);
    }
  }
  void Put(const void* data, size_t size) {
    std::fwrite(data, 1, size, file_);
    position_ += static_cast<int64_t>(size);
  }
  // Counts every byte written from the start of the file, so it equals the file offset of the next
  // write.
  int64_t Pos() const { return position_; }

 private:
  std::FILE* file_;
  int64_t position_ = 0;
};

struct Show {
  std::string path;
  std::vector<int64_t> picture_offsets;
};

// A show whose pictures take the given number of KiB each (made once per size).
const Show& ShowOf(int64_t picture_kib) {
  // Only the most recent size is kept, and asking for a different size rewrites the file. The
  // registrations below are grouped by size, so in order each file is written once. Because made
  // starts at 0, a size of 0 would return the empty show.
  static int64_t made = 0;
  static Show show;
  if (made == picture_kib) return show;
  made = picture_kib;
  show.path =
      (std::filesystem::temp_directory_path() / ("vistaloom_bench_3000_" + std::to_string(picture_kib) + "k.qlw"))
          .string();
  std::vector<int64_t>& offsets = show.picture_offsets;
  offsets.clear();
  {
    // For example, 60 KiB gives 61 440 bytes per picture.
    const auto kPictureBytes = static_cast<int32_t>(picture_kib * 1024);
    std::FILE* out = std::fopen(show.path.c_str(), "wb");
    Bytes bytes(out);
    bytes.Int(2);
    bytes.Int(0);
    for (int i = 0; i < 6; ++i) bytes.Str("header text");
    // The sets run from 0 to kPools. Set 0 has an empty pool name, and sets 1 to 10 name pool1 to
    // pool10, matching the pools written below.
    bytes.Int(kPools + 1);
    for (int s = 0; s <= kPools; ++s) {
      bytes.Int(1);
      bytes.Int(s == 0 ? 1 : 0);
      bytes.Str("Set " + std::to_string(s));
      bytes.Int(0);
      bytes.Int(0);
      bytes.Str(s == 0 ? "" : "pool" + std::to_string(s));
      bytes.Str("");
      bytes.Str("1");
      bytes.Str("");
      bytes.Int(10000);
      bytes.Str("");
      bytes.Int(0);
    }
    std::vector<char> picture(kPictureBytes);
    // The bytes follow a repeating pattern rather than all zeros.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 31 + 7);
    bytes.Int(kPools);
    for (int p = 0; p < kPools; ++p) {
      bytes.Int(1);
      bytes.Str("pool" + std::to_string(p + 1));
      bytes.Int(0);
      bytes.Int(kPictures / kPools);
      for (int i = 0; i < kPictures / kPools; ++i) {
        // The offset is taken before the record's two ints, so a read of 8 bytes there returns {1,
        // picture size}.
        offsets.push_back(bytes.Pos());
        bytes.Int(1);
        bytes.Int(kPictureBytes);
        bytes.Put(picture.data(), picture.size());
      }
    }
    // A trailing table refers back to each picture by its int32 offset. At 400 KiB the file is
    // about 1.23 GB (3000 x 409 600 bytes), which is still within the int32 range.
    bytes.Int(kPictures);
    for (const int64_t offset : offsets) {
      bytes.Int(3);
      bytes.Int(static_cast<int32_t>(offset));
      bytes.Str("");
      bytes.Str("https://www.example.org/");
      bytes.Str("Link");
      bytes.Str("Some details about this picture.");
    }
    std::fclose(out);
  }
  return show;
}

// Empties the global lists between loads so the next LoadWrapper starts from nothing and the count
// check stays exact. It runs with timing paused.
void ClearModel() {
  SetList.Clear();
  PoolList.Clear();
  ElementDataList.Clear();
  SetContentStream(nullptr, "");
}

void BM_LoadWrapper(benchmark::State& state) {
  SetLogLevel(0);
  const std::string path = ShowOf(state.range(0)).path;
  for (auto _ : state) {
    const auto header = LoadWrapper(path);
    // Every load must leave exactly kPictures elements.
    if (!header || ElementDataList.Count() != kPictures) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(header);
    state.PauseTiming();
    ClearModel();
    state.ResumeTiming();
  }
}

// The least a reader of this format can do: the records are chained by their
// length words, so every picture costs one read of its header.
void BM_PictureHeaderReads(benchmark::State& state) {
  const Show& show = ShowOf(state.range(0));
  for (auto _ : state) {
    const int fd = open(show.path.c_str(), O_RDONLY);
    int64_t total = 0;
    for (const int64_t offset : show.picture_offsets) {
      // header[1] is the picture's size. Summing it keeps the reads from being optimised away:
      // 3000 x 61 440 at 60 KiB.
      int32_t header[2] = {};
      if (pread(fd, header, sizeof header, offset) != sizeof header) state.SkipWithError("short read");
      total += header[1];
    }
    close(fd);
    benchmark::DoNotOptimize(total);
  }
}

void BM_SequentialRead(benchmark::State& state) {
  const std::string path = ShowOf(state.range(0)).path;
  // Reads the file in 1 MiB blocks.
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    size_t total = 0;
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) total += got;
    std::fclose(in);
    benchmark::DoNotOptimize(total);
  }
  // The byte count is iterations times file size, which makes the output a throughput figure.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

}  // namespace

// Picture sizes in KiB: small thumbnails, and pictures as the writer keeps
// them by default (JPEG, longer side 1024).
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Arg(60);
// Each size runs the sequential read, then the header reads, then LoadWrapper on the same file.
BENCHMARK(BM_PictureHeaderReads)->Unit(benchmark::kMillisecond)->Arg(60);
BENCHMARK(BM_LoadWrapper)->Unit(benchmark::kMillisecond)->Arg(60);
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Arg(400);
BENCHMARK(BM_PictureHeaderReads)->Unit(benchmark::kMillisecond)->Arg(400);
BENCHMARK(BM_LoadWrapper)->Unit(benchmark::kMillisecond)->Arg(400);
int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv);
}
