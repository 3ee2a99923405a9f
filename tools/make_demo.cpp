// Makes the demo show from scratch: colourful generated pictures in several
// pools, a few tone clips, details texts, web links and sub-pictures, one
// custom shape, and packs them into a content file.
//   make_demo <work folder> <output.qlw>
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "media_synth.h"
#include "platform/desktop/file_system.h"
#include "player/app/log.h"
#include "player/content/custom_shape.h"
#include "show_packer.h"

namespace {

// Components are meant to be 0..1 but may stray, since WritePicture clamps them.
struct Rgb {
  float r, g, b;
};

Rgb Hsv(float h, float s, float v) {
  // Wraps any hue, including negative ones, into one turn of six sectors. For example, h -0.25
  // becomes 0.75, then 4.5, giving sector 4 with f 0.5.
  h = std::fmod(std::fmod(h, 1.0f) + 1.0f, 1.0f) * 6.0f;
  const int i = static_cast<int>(h);
  const float f = h - static_cast<float>(i);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p};
    case 1:
      return {q, v, p};
    case 2:
      return {p, v, t};
    case 3:
      return {p, q, v};
    case 4:
      return {t, p, v};
    default:
      return {v, p, q};
  }
}

// Eight families of patterns; the seed shifts hues and proportions so no two
// pictures look alike.
Rgb Pattern(int kind, float seed, float x, float y) {
  // Successive seeds move the hue 0.618 of a turn, and Hsv wraps it. Seed 1 gives 0.618 and seed 2
  // gives 1.236, which wraps to 0.236.
  const float hue = seed * 0.618034f;
  const float cx = x - 0.5f, cy = y - 0.5f;
  const float radius = std::sqrt(cx * cx + cy * cy);
  // `angle` is in turns, -0.5..0.5. `radius` is 0 at the centre and about 0.707 at the corners.
  const float angle = std::atan2(cy, cx) / (2 * std::numbers::pi_v<float>);
  // Taking the kind modulo 8 lets callers pass any count upward from a first kind.
  switch (kind % 8) {
    case 0: {  // rings
      const float ring = std::sin(radius * (30 + seed * 3));
      return Hsv(hue + radius * 0.6f, 0.8f, 0.55f + 0.45f * ring);
    }
    case 1: {  // diagonal stripes
      const float band = std::floor((x + y * (0.5f + seed * 0.1f)) * (6 + seed));
      return Hsv(hue + band * 0.09f, 0.75f, 0.95f);
    }
    case 2: {  // checkers
      // Gives 4 to 9 cells across, depending on the integer part of the seed.
      const int cells = 4 + static_cast<int>(seed) % 6;
      const bool dark = (static_cast<int>(x * cells) + static_cast<int>(y * cells)) % 2 == 0;
      return Hsv(hue + (dark ? 0.0f : 0.5f), 0.7f, dark ? 0.45f : 0.95f);
    }
    case 3: {  // plasma
      const float v = std::sin(x * 9 + seed) + std::sin(y * 7 - seed) + std::sin((x + y) * 11) + std::sin(radius * 17);
      return Hsv(hue + v * 0.12f, 0.85f, 0.9f);
    }
    case 4: {  // pinwheel
      const float blade = std::floor((angle + radius * 0.3f) * (6 + static_cast<int>(seed) % 5) + 100);
      return Hsv(hue + blade * 0.13f, 0.8f, 0.6f + 0.4f * (1 - radius));
    }
    case 5: {  // sunset with a sun
      if (radius < 0.12f + 0.02f * std::sin(seed)) return Hsv(0.13f, 0.6f, 1.0f);
      // `y` grows downward, because py 0 is the top row, so the sky brightens toward the bottom of
      // the picture.
      return Hsv(hue * 0.2f + 0.9f + y * 0.25f, 0.7f, 0.35f + 0.6f * y);
    }
    case 6: {  // polka dots
      const float cells = 5 + std::fmod(seed, 4.0f);
      // Rows are 0.75 as dense as columns. A dot covers the points within 0.3 of a cell's centre,
      // since 0.3² = 0.09.
      const float dx = std::fmod(x * cells, 1.0f) - 0.5f, dy = std::fmod(y * cells * 0.75f, 1.0f) - 0.5f;
      const bool dot = dx * dx + dy * dy < 0.09f;
      return Hsv(hue + (dot ? 0.33f : 0.0f), dot ? 0.9f : 0.35f, dot ? 1.0f : 0.8f);
    }
    default: {  // escape-time fractal
      float zr = 0, zi = 0;
      // The picture maps to real parts -2.05..0.55 and imaginary parts -1..1. Points still bounded
      // after 48 steps are painted a fixed dark colour.
      const float pr = -0.75f + cx * 2.6f, pi = cy * 2.0f;
      int n = 0;
      for (; n < 48 && zr * zr + zi * zi < 4; ++n) {
        const float t = zr * zr - zi * zi + pr;
        zi = 2 * zr * zi + pi;
        zr = t;
      }
      return n == 48 ? Rgb{0.05f, 0.02f, 0.1f} : Hsv(hue + n * 0.035f, 0.85f, 1.0f);
    }
  }
}

// A big seven-segment number in a corner, so each picture can be told apart.
bool Segment(int digit, float x, float y) {
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // `digit` must be 0..9. `x` and `y` are 0..1 within the digit's cell. Bars are 0.18 thick,
  // horizontal bars skip the side columns, and vertical bars skip the top and bottom bands.
  const int on = kSegments[digit];
  const float w = 0.18f;
  const bool horizontal = x > w && x < 1 - w;
  const bool vertical_top = y > w * 0.5f && y<0.5f, vertical_bottom = y> 0.5f && y < 1 - w * 0.5f;
  if ((on & 1) && horizontal && y < w) return true;
  if ((on & 2) && x > 1 - w && vertical_top) return true;
  if ((on & 4) && x > 1 - w && vertical_bottom) return true;
  if ((on & 8) && horizontal && y > 1 - w) return true;
  if ((on & 16) && x < w && vertical_bottom) return true;
  if ((on & 32) && x < w && vertical_top) return true;
  if ((on & 64) && horizontal && std::fabs(y - 0.5f) < w * 0.5f) return true;
  return false;
}

bool InNumber(int number, int px, int py, int height) {
  // For height 480, a digit is 96 tall and 57 wide, the margin is 24, and the second digit starts
  // at 24 + 57 + 19 = 100. The number sits at the top left.
  const int digit_h = height / 5, digit_w = digit_h * 6 / 10, margin = height / 20;
  const std::string text = std::to_string(number);
  for (size_t i = 0; i < text.size(); ++i) {
    const int left = margin + static_cast<int>(i) * (digit_w + digit_w / 3);
    if (px < left || px >= left + digit_w || py < margin || py >= margin + digit_h) continue;
    return Segment(text[i] - '0', static_cast<float>(px - left) / digit_w, static_cast<float>(py - margin) / digit_h);
  }
  return false;
}

bool WritePicture(const std::string& path, int width, int height, int kind, float seed, int number) {
  // FI_RGBA_* gives the byte offsets of each channel in the 24-bit pixel, so the channel order
  // follows FreeImage's layout.
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (int py = 0; py < height; ++py) {
    BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - py);  // FreeImage rows run bottom-up
    for (int px = 0; px < width; ++px) {
      Rgb c = Pattern(kind, seed, static_cast<float>(px) / width, static_cast<float>(py) / height);
      if (number >= 0 && InNumber(number, px, py, height)) c = {1, 1, 1};
      // Channels are clamped before scaling, so out-of-range pattern values saturate instead of
      // wrapping. A value of 1.0 becomes 255.
      row[px * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::clamp(c.r, 0.0f, 1.0f) * 255);
      row[px * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(c.g, 0.0f, 1.0f) * 255);
      row[px * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(c.b, 0.0f, 1.0f) * 255);
    }
  }
  const bool saved = FreeImage_Save(FIF_JPEG, bitmap, path.c_str(), JPEG_QUALITYGOOD) != 0;
  // The bitmap is freed whether or not the save worked.
  FreeImage_Unload(bitmap);
  return saved;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// An empty buffer counts as failure, because SynthOgg returns an empty buffer when the encoder
// cannot start.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out) && !bytes.empty();
}

struct PoolPlan {
  const char* name;
  int count;
  int first_kind;  // pattern families cycle from here
};

// The seed keeps counting across all pools, giving the 57 pictures seeds 1..57. Within a pool, the
// size index steps by 2 per picture, since both `i` and `seed` rise.
bool MakePools(const std::string& root) {
  const PoolPlan plans[] = {{"Patterns", 24, 0}, {"Fractals", 14, 7}, {"Towers", 16, 3}, {"Skies", 3, 5}};
  const int sizes[][2] = {{640, 480}, {480, 640}, {800, 450}, {512, 512}, {600, 400}};
  int seed = 1;
  for (const PoolPlan& plan : plans) {
    const std::string folder = root + "/Pictures/" + plan.name;
    if (!CreateDirectories(folder)) return false;
    for (int i = 0; i < plan.count; ++i, ++seed) {
      const auto* size = sizes[(i + seed) % 5];
      const bool is_sky = std::string(plan.name) == "Skies";
      // Skies always use the sunset family and carry no number. Other pools cycle families modulo
      // 8 from `first_kind`, and are numbered from 1 to match their file names.
      const int kind = is_sky ? 5 : plan.first_kind + i;
      char name[32];
      std::snprintf(name, sizeof name, "%02d.jpg", i + 1);
      if (!WritePicture(folder + "/" + name, size[0], size[1], kind, static_cast<float>(seed), is_sky ? -1 : i + 1)) {
        return false;
      }
    }
  }
  return true;
}

// Writes into the pool folders, so it must run after MakePools. The && chain stops at the first
// failed write. Each extra file shares the number of the picture it belongs to.
bool MakeExtras(const std::string& root) {
  const std::string patterns = root + "/Pictures/Patterns/";
  const std::string fractals = root + "/Pictures/Fractals/";
  bool ok = WriteBytes(patterns + "01.wav", SynthWav(2.5f, 330, 660)) &&
            WriteBytes(patterns + "05.ogg", SynthOgg(3.0f, 880, 220)) &&
            WriteBytes(fractals + "03.wav", SynthWav(2.0f, 220, 440));
  ok = ok && WriteFile(patterns + "02.txt", "Rings of colour.\nEach ring turns its hue a little further.");
  ok = ok && WriteFile(patterns + "07.txt", "A pinwheel of blades, generated when the show was built.");
  ok = ok && WriteFile(fractals + "01.txt", "An escape-time fractal: colour counts the steps to escape.");
  ok = ok && WriteFile(patterns + "03.url", "https://www.example.org/\nA web link");
  ok = ok && WriteFile(fractals + "02.url", "https://www.example.com/fractals\nMore fractals");
  // 04 shows 10 as its sub-picture when activated.
  ok = ok && WriteFile(patterns + "links.pbl", "04.jpg\r\n10.jpg\r\n");
  return ok;
}

bool MakeShape(const std::string& root) {
  if (!CreateDirectories(root + "/Shapes")) return false;
  TCustomShape helix;
  helix.name = "Helix";
  helix.vertexCount = 30;
  helix.camDistance = 9.0f;
  helix.rotationSpeed = CustomShapeRotationSpeed(helix.camDistance);
  for (int i = 0; i < helix.vertexCount; ++i) {
    // Ten vertices make one full turn, so 30 make three turns of radius 6. The yaw steps 36° per
    // vertex to match.
    const float turn = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 10;
    helix.x.push_back(6 * std::sin(turn));
    // Height rises 0.45 per vertex, from -6.5 to 6.55.
    helix.y.push_back(static_cast<float>(i) * 0.45f - 6.5f);
    helix.z.push_back(6 * std::cos(turn));
    helix.pitch.push_back(0);
    helix.yaw.push_back(static_cast<float>(i) * 36.0f + 180.0f);
    helix.roll.push_back(0);
  }
  // The save counts as successful only when it returns 1.
  return helix.SaveFile(root + "/Shapes/Helix.txt") == 1;
}

bool MakeShowFiles(const std::string& root) {
  // The doubled backslash writes a literal backslash-n into the file, not a line break, so the
  // description stays on one line.
  return WriteFile(root + "/show.txt",
                   "title=Vistaloom Demo\n"
                   "author=The Vistaloom build\n"
                   "date=2026\n"
                   "url=https://www.example.org/\n"
                   "email=demo@example.org\n"
                   "description=Pictures and tones made by the build itself.\\n"
                   "Click a picture to bring it close; some play a tone, some have details or a link.\n") &&
         WriteFile(root + "/sets.txt",
                   "# name|pools|backgrounds|shapes|times|view ms|randomize|auto-activate\n"
                   "*Tools||Skies||||0|0\n"
                   "Patterns|Patterns|Skies|1,8,14|15000,15000,15000|15000|0|0\n"
                   "Fractals|Fractals|Skies|5,2,1000|12000,12000,15000|12000|1|0\n"
                   "Towers|Towers|Skies|10,11|||0|0\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo <work folder> <output.qlw>\n");
    return 2;
  }
  const std::string root = argv[1];
  SetLogLevel(0);
  // The order matters: the root folder comes first, and the extras need the pool folders that
  // MakePools creates.
  if (!CreateDirectories(root) || !MakePools(root) || !MakeExtras(root) || !MakeShape(root) || !MakeShowFiles(root)) {
    std::fprintf(stderr, "make_demo: could not write the show folder %s\n", root.c_str());
    return 1;
  }
  PackOptions options;
  options.format = FIF_JPEG;
  // An empty string means the pack succeeded. Anything else is the message to print.
  const std::string error = PackShow(root, argv[2], options);
  if (!error.empty()) {
    std::fprintf(stderr, "make_demo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
