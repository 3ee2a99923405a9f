// Draws the pictures compiled into the player (buttons, wheel, icons, loading
// bar, spark) and writes them as PNG files:
//   make_artwork --font <TrueType file> [--sheet <review.png>] <output folder> <name>...
// Each name is a path below the folder, such as "Bin/Exit.png". The font gives the
// letters of the wheel labels and the loading label. --sheet also writes one picture
// showing all the named pictures over several backgrounds, for review.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/artwork/contact_sheet.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/png_file.h"
#include "tools/artwork/text_outline.h"

namespace {

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

int Usage() {
  std::fprintf(stderr, "usage: make_artwork --font <TrueType file> [--sheet <review.png>] <output folder> <name>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fontPath;
  std::string sheetPath;
  int next = 1;
  while (next + 1 < argc && std::string(argv[next]).starts_with("--")) {
    const std::string option = argv[next];
    if (option == "--font") {
      fontPath = argv[next + 1];
    } else if (option == "--sheet") {
      sheetPath = argv[next + 1];
    } else {
      return Usage();
    }
    next += 2;
  }
  if (fontPath.empty() || argc - next < 2) return Usage();
  const std::string folder = argv[next];
  const artwork::OutlineFont font(fontPath);
  const artwork::DrawerTable drawers = artwork::AllPictures();
  std::vector<std::pair<std::string, artwork::Picture>> drawn;
  for (int i = next + 1; i < argc; ++i) {
    const auto drawer = drawers.find(argv[i]);
    if (drawer == drawers.end()) {
      std::fprintf(stderr, "make_artwork: no drawing for %s\n", argv[i]);
      return 1;
    }
    const std::string path = folder + "/" + argv[i];
    MakeFolders(path);
    drawn.emplace_back(argv[i], drawer->second(font));
    if (!artwork::WritePng(path, drawn.back().second)) {
      std::fprintf(stderr, "make_artwork: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!sheetPath.empty() && !artwork::WritePng(sheetPath, artwork::ContactSheet(drawn))) {
    std::fprintf(stderr, "make_artwork: cannot write %s\n", sheetPath.c_str());
    return 1;
  }
  return 0;
}
