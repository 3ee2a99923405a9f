// A floating-point RGBA drawing surface for the artwork generator: shapes are
// painted onto it with anti-aliased (or deliberately soft) edges and composited
// "over" what is there, then the result is turned into 8-bit RGBA for a PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/artwork/geometry.h"

namespace artwork {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
};

Rgba WithAlpha(Rgba c, float a);
Rgba Mix(Rgba a, Rgba b, float t);

using Paint = std::function<Rgba(Vec2)>;
Paint Solid(Rgba colour);
// Colour from `from` at point a to `to` at point b, constant across.
Paint LinearGradient(Vec2 a, Rgba from, Vec2 b, Rgba to);
// Colour from `inner` at the centre to `outer` at the radius and beyond.
Paint RadialGradient(Vec2 centre, float radius, Rgba inner, Rgba outer);

// 8-bit RGBA rows, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class Canvas {
 public:
  // The drawing's point `centre` lands on the middle of the picture; y points up.
  Canvas(int width, int height, Vec2 centre, float pixelsPerUnit);
  // A square picture whose drawing spans -1..1 on both axes.
  static Canvas Square(int size);

  // Paints the inside of the shape. With softness 0 the edge is anti-aliased over
  // one pixel; otherwise it fades out smoothly from -softness to +softness.
  void Fill(const Shape& shape, const Paint& paint, float softness = 0);
  void Fill(const Shape& shape, Rgba colour, float softness = 0) { Fill(shape, Solid(colour), softness); }
  // Paints the shape's dark halo: the shape grown by `spread`, faded over `softness`.
  void Shadow(const Shape& shape, Vec2 offset, float spread, float softness, float opacity);
  // Clears what lies inside the shape (a cut-out).
  void Erase(const Shape& shape, float softness = 0);

  float PixelSize() const { return 1.0f / pixelsPerUnit_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The finished picture. Fully transparent pixels take the colour of the nearest
  // visible one, so filtering and mipmapping never pull a foreign colour into edges.
  Picture Finish() const;

 private:
  template <typename Blend>
  void Cover(const Shape& shape, float softness, Blend blend);

  int width_;
  int height_;
  Vec2 centre_;
  float pixelsPerUnit_;
  std::vector<float> pixels_;  // premultiplied RGBA
};

}  // namespace artwork
