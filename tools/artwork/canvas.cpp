// Painting shapes onto the floating-point surface and finishing it into 8-bit RGBA.
#include "tools/artwork/canvas.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace artwork {

namespace {

// Turns a signed distance (negative inside) into a coverage amount from 0 to 1. With no softness
// it is a linear ramp one pixel wide: at 64 pixels per unit a distance of 0 gives 0.5, and a
// distance of half a pixel (1/128) gives 0.
float Coverage(float distance, float pixelsPerUnit, float softness) {
  if (softness <= 0) return std::clamp(0.5f - distance * pixelsPerUnit, 0.0f, 1.0f);
  // The ramp is never narrower than half a pixel on each side, so a tiny softness still
  // anti-aliases. t runs from 1 at -ramp to 0 at +ramp, and t*t*(3-2t) flattens both ends of that
  // ramp.
  const float ramp = std::max(softness, 0.5f / pixelsPerUnit);
  const float t = std::clamp(0.5f - distance / (2 * ramp), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

uint8_t ToByte(float v) {
  // Clamping before scaling makes out-of-range floats saturate at 0 or 255; 0.5 becomes 128.
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Rgba WithAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Paint Solid(Rgba colour) {
  return [colour](Vec2) { return colour; };
}

Paint LinearGradient(Vec2 a, Rgba from, Vec2 b, Rgba to) {
  const Vec2 direction = b - a;
  const float lengthSquared = Dot(direction, direction);
  // Projects p onto the a-to-b direction, which gives 0 at a and 1 at b, clamped beyond either
  // end.
  return [=](Vec2 p) { return Mix(from, to, std::clamp(Dot(p - a, direction) / lengthSquared, 0.0f, 1.0f)); };
}

Paint RadialGradient(Vec2 centre, float radius, Rgba inner, Rgba outer) {
  return [=](Vec2 p) { return Mix(inner, outer, std::clamp(Length(p - centre) / radius, 0.0f, 1.0f)); };
}

Canvas::Canvas(int width, int height, Vec2 centre, float pixelsPerUnit)
    : width_(width),
      height_(height),
      centre_(centre),
      pixelsPerUnit_(pixelsPerUnit),
      pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

Canvas Canvas::Square(int size) {
  // Using half the size as pixels per unit makes the square span two units: a 128 square has 64
  // pixels per unit.
  return Canvas(size, size, {0, 0}, size / 2.0f);
}

template <typename Blend>
void Canvas::Cover(const Shape& shape, float softness, Blend blend) {
  // The margin covers the band outside the edge where Coverage is still above zero, which is the
  // softness or half a pixel, with slack added.
  const Bounds b = Grown(shape.bounds, softness + 2.0f / pixelsPerUnit_);
  // Clamped before rounding, so shapes reaching far off the picture stay cheap and safe.
  const auto column = [&](float x) {
    return std::clamp((x - centre_.x) * pixelsPerUnit_ + width_ / 2.0f, -1.0f, width_ + 1.0f);
  };
  const auto row = [&](float y) {
    return std::clamp(height_ / 2.0f - (y - centre_.y) * pixelsPerUnit_, -1.0f, height_ + 1.0f);
  };
  const int x0 = std::max(0, static_cast<int>(std::floor(column(b.left))));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(column(b.right))));
  // Drawing y points up while rows go down, so the top edge gives the first row. For Square(128),
  // y = 1 is row 0 and y = -1 is row 128.
  const int y0 = std::max(0, static_cast<int>(std::floor(row(b.top))));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(row(b.bottom))));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Each pixel is measured at its centre, hence the added 0.5.
      const Vec2 p{(x + 0.5f - width_ / 2.0f) / pixelsPerUnit_ + centre_.x,
                   (height_ / 2.0f - (y + 0.5f)) / pixelsPerUnit_ + centre_.y};
      const float cover = Coverage(shape.distance(p), pixelsPerUnit_, softness);
      // Pixels with no coverage are skipped, so the blend never touches them.
      if (cover <= 0) continue;
      blend(p, cover, &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]);
    }
  }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float softness) {
  Cover(shape, softness, [&](Vec2 p, float cover, float* pixel) {
    const Rgba c = paint(p);
    // The stored colour is premultiplied, so this is "over": half coverage of opaque white on an
    // empty pixel stores 0.5 in every channel.
    const float a = c.a * cover;
    const float keep = 1 - a;
    pixel[0] = c.r * a + pixel[0] * keep;
    pixel[1] = c.g * a + pixel[1] * keep;
    pixel[2] = c.b * a + pixel[2] * keep;
    pixel[3] = a + pixel[3] * keep;
  });
}

void Canvas::Shadow(const Shape& shape, Vec2 offset, float spread, float softness, float opacity) {
  // The shadow is the shape shifted by the offset and grown by the spread, then filled in one
  // near-black colour whose alpha is the opacity.
  Fill(Grow(Moved(shape, offset), spread), Rgba{0.0f, 0.02f, 0.05f, opacity}, softness);
}

void Canvas::Erase(const Shape& shape, float softness) {
  Cover(shape, softness, [](Vec2, float cover, float* pixel) {
    // Scaling all four premultiplied channels keeps the colour ratios, and full coverage clears
    // the pixel.
    for (int i = 0; i < 4; ++i) pixel[i] *= 1 - cover;
  });
}

Picture Canvas::Finish() const {
  Picture picture{width_, height_, std::vector<uint8_t>(pixels_.size())};
  const size_t count = static_cast<size_t>(width_) * height_;
  std::vector<char> known(count, 0);
  std::deque<size_t> frontier;
  for (size_t i = 0; i < count; ++i) {
    const float* p = &pixels_[i * 4];
    // Visibility is decided from the alpha byte, so a pixel whose alpha rounds to 0 counts as
    // clear and keeps colour 0 until the spread below.
    const uint8_t alpha = ToByte(p[3]);
    picture.rgba[i * 4 + 3] = alpha;
    if (alpha == 0) continue;
    // Dividing by alpha undoes the premultiplication, giving straight colour for the PNG.
    for (int c = 0; c < 3; ++c) picture.rgba[i * 4 + c] = ToByte(p[c] / p[3]);
    known[i] = 1;
    frontier.push_back(i);
  }
  // Spread the colour of visible pixels outward, breadth first, into the clear ones.
  while (!frontier.empty()) {
    const size_t i = frontier.front();
    frontier.pop_front();
    const int x = static_cast<int>(i % width_);
    const int y = static_cast<int>(i / width_);
    const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : neighbours) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= width_ || n[1] >= height_) continue;
      const size_t j = static_cast<size_t>(n[1]) * width_ + n[0];
      if (known[j]) continue;
      known[j] = 1;
      // A clear pixel copies the colour of the pixel that reached it first, so it gets the colour
      // of a visible pixel the fewest four-neighbour steps away, and its alpha stays 0. If no
      // pixel is visible, the queue starts empty and every byte stays 0.
      for (int c = 0; c < 3; ++c) picture.rgba[j * 4 + c] = picture.rgba[i * 4 + c];
      frontier.push_back(j);
    }
  }
  return picture;
}

}  // namespace artwork
