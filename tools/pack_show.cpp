// vistaloom-pack: packs a show folder into a content file.
//   vistaloom-pack [-v] [--level n] [--limit n] [--png] <show folder> <output.qlw>
// Quiet unless something is skipped or goes wrong; a long pack shows its
// progress on standard error; -v shows the writer's line for every picture.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "player/app/log.h"
#include "show_packer.h"

namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);  // a pack shorter than this shows no progress
constexpr auto kProgressEvery = std::chrono::seconds(1);

const char* const kUsage = "usage: vistaloom-pack [-v] [--level n] [--limit n] [--png] <show folder> <output.qlw>\n";

// One progress line, rewritten in place on a terminal.
class ProgressLine {
 public:
  void Show(int32_t done, int32_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart || (now - last_ < kProgressEvery && done != total)) return;
    last_ = now;
    std::fprintf(stderr, "%svistaloom-pack: %d of %d pictures packed%s", terminal_ ? "\r" : "", done, total,
                 terminal_ ? "" : "\n");
    shown_ = true;
  }
  void End() const {
    if (shown_ && terminal_) std::fputc('\n', stderr);
  }

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_;
  const bool terminal_ = isatty(STDERR_FILENO) != 0;
  bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  PackOptions options;
  bool verbose = false;
  std::string paths[2];
  int path_count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--level" && i + 1 < argc) {
      options.level = std::atoi(argv[++i]);
    } else if (argument == "--limit" && i + 1 < argc) {
      options.limit = std::atoi(argv[++i]);
    } else if (argument == "--png") {
      options.format = 13;
    } else if (argument == "-v" || argument == "--verbose") {
      verbose = true;
    } else if (path_count < 2) {
      paths[path_count++] = argument;
    } else {
      path_count = 3;  // too many
    }
  }
  if (path_count != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The writer reports every picture on the log and the console: only with -v.
  SetLogLevel(verbose ? 1 : 0);
  if (!verbose) std::cout.setstate(std::ios::badbit);
  options.skipped = [](const std::string& file, const std::string& why) {
    std::fprintf(stderr, "vistaloom-pack: %s: skipped, %s\n", file.c_str(), why.c_str());
  };
  ProgressLine progress;
  if (!verbose) options.progress = [&progress](int32_t done, int32_t total) { progress.Show(done, total); };
  const std::string error = PackShow(paths[0], paths[1], options);
  progress.End();
  if (!error.empty()) {
    std::fprintf(stderr, "vistaloom-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
