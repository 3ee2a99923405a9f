// vistaloom-pack: packs a show folder into a content file.
//   vistaloom-pack [-v] [--level n] [--limit n] [--png] <show folder> <output.qlw>
// Quiet unless something is skipped or goes wrong (standard error); a long
// pack shows its progress on standard error; -v lists every picture it packs
// on standard output.
#include <FreeImage.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/app/log.h"
#include "show_packer.h"

namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);  // a pack shorter than this shows no progress
constexpr auto kProgressEvery = std::chrono::seconds(1);
constexpr int32_t kHighestLevel = 5;  // 2048 pixels: the player's largest texture

const char* const kUsage =
    "usage: vistaloom-pack [-v] [--level n] [--limit n] [--png] <show folder> <output.qlw>\n"
    "Packs a show folder (show.txt, sets.txt, Pictures/<pool>/, Shapes/) into one content file.\n"
    "  -v, --verbose  list every picture as it is packed\n"
    "  --level n      pictures at most 64 x 2^n pixels on their longer side, n from 0 to 5\n"
    "                 (default 4: 1024)\n"
    "  --limit n      at most n pictures of each pool (default: all)\n"
    "  --png          store the pictures as PNG instead of JPEG\n"
    "  -h, --help     show this help\n";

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
  // Ends the rewritten line before anything else is printed.
  void Break() {
    if (shown_ && terminal_) std::fputc('\n', stderr);
    shown_ = false;
  }

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_;
  const bool terminal_ = isatty(STDERR_FILENO) != 0;
  bool shown_ = false;
};

struct CommandLine {
  PackOptions options;
  bool verbose = false;
  bool help = false;
  std::vector<std::string> paths;
  std::string mistake;  // "" when the command line is sound
};

// A whole number from low to high, nothing else around it.
bool ParseInRange(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

CommandLine Parse(int argc, char** argv) {
  CommandLine line;
  bool options_end = false;
  for (int i = 1; i < argc && line.mistake.empty(); ++i) {
    const std::string argument = argv[i];
    if (options_end || argument.empty() || argument[0] != '-' || argument == "-") {
      line.paths.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "-h" || argument == "--help") {
      line.help = true;
    } else if (argument == "-v" || argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--png") {
      line.options.format = FIF_PNG;
    } else if (argument == "--level" || argument == "--limit") {
      if (i + 1 == argc) {
        line.mistake = argument + " needs a number after it";
      } else if (argument == "--level" && !ParseInRange(argv[++i], 0, kHighestLevel, line.options.level)) {
        line.mistake = "--level: \"" + std::string(argv[i]) + "\" is not a level from 0 to 5";
      } else if (argument == "--limit" && !ParseInRange(argv[++i], 1, INT32_MAX, line.options.limit)) {
        line.mistake = "--limit: \"" + std::string(argv[i]) + "\" is not a number of pictures (1 or more)";
      }
    } else {
      line.mistake = "unknown option \"" + argument + "\"";
    }
  }
  if (line.mistake.empty() && !line.help && line.paths.size() != 2) {
    const size_t count = line.paths.size();
    line.mistake =
        "give a show folder and an output file, not " + std::to_string(count) + (count == 1 ? " path" : " paths");
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = Parse(argc, argv);
  if (!line.mistake.empty()) {
    std::fprintf(stderr, "vistaloom-pack: %s (see vistaloom-pack --help)\n", line.mistake.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The writer's log lines are the player's business; this program says
  // what it has to say itself.
  SetLogLevel(0);
  PackOptions options = line.options;
  ProgressLine progress;
  options.skipped = [&progress](const std::string& file, const std::string& why) {
    progress.Break();
    std::fprintf(stderr, "vistaloom-pack: %s: skipped, %s\n", file.c_str(), why.c_str());
  };
  options.warned = [&progress](const std::string& file, const std::string& message) {
    progress.Break();
    std::fprintf(stderr, "vistaloom-pack: %s: packed with a warning from the picture decoder: %s\n", file.c_str(),
                 message.c_str());
  };
  options.progress = [&](const std::string& file, int32_t done, int32_t total) {
    if (line.verbose) {
      std::printf("%d of %d: %s\n", done, total, file.c_str());
      std::fflush(stdout);
    } else {
      progress.Show(done, total);
    }
  };
  const std::string error = PackShow(line.paths[0], line.paths[1], options);
  progress.Break();
  if (!error.empty()) {
    std::fprintf(stderr, "vistaloom-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
