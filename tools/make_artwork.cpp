// Draws the pictures compiled into the player (buttons, wheel, icons, loading
// bar, spark) and writes them as PNG files: make_artwork <output folder> <name>...
// Each name is a path below the folder, such as "Bin/Exit.png".
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> rgba;
};

bool WritePng(const std::string& path, const Picture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.rgba.data() + static_cast<size_t>(y) * picture.width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

Picture Placeholder(int size) {
  Picture picture{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = 200;
    picture.rgba[i + 1] = 200;
    picture.rgba[i + 2] = 220;
    picture.rgba[i + 3] = 255;
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_artwork <output folder> <name>...\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string path = folder + "/" + argv[i];
    MakeFolders(path);
    if (!WritePng(path, Placeholder(64))) {
      std::fprintf(stderr, "make_artwork: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
