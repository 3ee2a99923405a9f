// vistaloom-pack: packs a show folder into a content file.
//   vistaloom-pack [--level n] [--limit n] [--png] <show folder> <output.qlw>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/log.h"
#include "show_packer.h"

int main(int argc, char** argv) {
  PackOptions options;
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
    } else if (path_count < 2) {
      paths[path_count++] = argument;
    }
  }
  if (path_count != 2) {
    std::fprintf(stderr, "usage: vistaloom-pack [--level n] [--limit n] [--png] <show folder> <output.qlw>\n");
    return 2;
  }
  SetLogLevel(1);
  const std::string error = PackShow(paths[0], paths[1], options);
  if (!error.empty()) {
    std::fprintf(stderr, "vistaloom-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
