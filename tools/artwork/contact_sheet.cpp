// Builds the review sheet: one row per picture, scaled copies composited "over"
// three backgrounds, so edges, halos and legibility can be judged by eye.
#include "tools/artwork/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Side lengths, in sheet pixels, of the three boxes each picture is drawn into.
constexpr int kCell = 160;
constexpr int kSmall = 72;
constexpr int kTiny = 36;

struct Pixel {
  float r, g, b;
};

Pixel Background(int kind, int x, int y) {
  if (kind == 0) return {0.08f, 0.08f, 0.1f};
  if (kind == 1) return {0.92f, 0.92f, 0.9f};
  // A busy, photo-like backdrop: warm and cool bands with stripes.
  const float fx = static_cast<float>(x) / kCell;
  const float fy = static_cast<float>(y) / kCell;
  const float stripe = 0.5f + 0.5f * std::sin((x + 2 * y) * 0.15f);
  return {0.9f * fx + 0.2f * stripe, 0.6f * fy + 0.3f * stripe, 0.8f - 0.6f * fx};
}

// Box-filtered sample of the picture's premultiplied colour over a rectangle.
void Sample(const Picture& p, float x0, float y0, float x1, float y1, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  // Each output pixel averages whole texels with equal weight, from the truncated x0 to the
  // ceiling of x1. The std::max keeps at least one texel when enlarging, and if no texel lies in
  // range the count is 0 and the result stays 0.
  const int ix0 = std::max(0, static_cast<int>(x0));
  const int iy0 = std::max(0, static_cast<int>(y0));
  const int ix1 = std::min(p.width, std::max(ix0 + 1, static_cast<int>(std::ceil(x1))));
  const int iy1 = std::min(p.height, std::max(iy0 + 1, static_cast<int>(std::ceil(y1))));
  int count = 0;
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      const float a = px[3] / 255.0f;
      for (int c = 0; c < 3; ++c) out[c] += px[c] / 255.0f * a;
      out[3] += a;
      ++count;
    }
  }
  for (int c = 0; c < 4; ++c) out[c] /= static_cast<float>(std::max(count, 1));
}

void Place(Picture& sheet, const Picture& p, int left, int top, int boxWidth, int boxHeight, int background) {
  // A single scale that fits the box keeps the aspect ratio. A 128 picture gets 0.5625 in a 72 box
  // and 1.25 in a 160 box, so large boxes enlarge the picture too.
  const float scale = std::min(static_cast<float>(boxWidth) / p.width, static_cast<float>(boxHeight) / p.height);
  const int w = std::max(1, static_cast<int>(p.width * scale));
  const int h = std::max(1, static_cast<int>(p.height * scale));
  for (int y = 0; y < boxHeight; ++y) {
    for (int x = 0; x < boxWidth; ++x) {
      const Pixel bg = Background(background, x, y);
      float c[4] = {0, 0, 0, 0};
      // Centres the scaled picture in the box; pixels outside it show only the background.
      const int px = x - (boxWidth - w) / 2;
      const int py = y - (boxHeight - h) / 2;
      if (px >= 0 && py >= 0 && px < w && py < h) {
        // At a scale of 0.5625, output column 0 covers texels 0 to 1.78, so texels 0 and 1 are
        // averaged.
        Sample(p, px / scale, py / scale, (px + 1) / scale, (py + 1) / scale, c);
      }
      uint8_t* out = &sheet.rgba[(static_cast<size_t>(top + y) * sheet.width + left + x) * 4];
      const float rgb[3] = {bg.r, bg.g, bg.b};
      for (int k = 0; k < 3; ++k) {
        // Premultiplied "over" an opaque background, rounded to a byte, so every placed sheet
        // pixel is opaque.
        out[k] = static_cast<uint8_t>(std::clamp(c[k] + rgb[k] * (1 - c[3]), 0.0f, 1.0f) * 255 + 0.5f);
      }
      out[3] = 255;
    }
  }
}

}  // namespace

Picture ContactSheet(const std::vector<std::pair<std::string, Picture>>& pictures) {
  // Nine columns: the three backgrounds at the full box size, then at the small size, then at the
  // tiny size.
  const int columns = 3 + 3 + 3;
  const int rowHeight = kCell + 4;
  Picture sheet{columns * (kCell + 4), static_cast<int>(pictures.size()) * rowHeight, {}};
  // Every byte, alpha included, starts at 60, so the 4-pixel gaps and the unused parts of each
  // slot keep this value.
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 60);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i].second;
    const int top = static_cast<int>(i) * rowHeight;
    for (int bg = 0; bg < 3; ++bg) {
      Place(sheet, p, bg * (kCell + 4), top, kCell, kCell, bg);
      // The smaller boxes sit at the top left of their 164-pixel slot rather than centred in it.
      Place(sheet, p, (3 + bg) * (kCell + 4), top, kSmall, kSmall, bg);
      Place(sheet, p, (6 + bg) * (kCell + 4), top, kTiny, kTiny, bg);
    }
  }
  return sheet;
}

}  // namespace artwork
