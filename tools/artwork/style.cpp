// The shared pieces of the player's look.
#include "tools/artwork/style.h"

#include <cmath>

namespace artwork {

// The gradient runs from a lighter, more transparent centre (alpha 0.70) to a darker, more opaque
// edge (alpha 0.80), all within `radius`.
void ButtonDisc(Canvas& canvas, float radius, float rimWidth) {
  const Shape disc = Circle({0, 0}, radius);
  // Nothing here depends on the direction: some buttons are shown turned upside down.
  canvas.Shadow(disc, {0, 0}, 0.02f, 0.08f, 0.45f);
  canvas.Fill(disc, RadialGradient({0, 0}, radius, Rgba{0.19f, 0.23f, 0.29f, 0.70f}, Rgba{0.03f, 0.04f, 0.06f, 0.80f}));
  // The ring's radius sits half a rim width inside the disc edge. With the defaults that is 0.86 -
  // 0.0375 = 0.8225.
  canvas.Fill(Ring({0, 0}, radius - rimWidth / 2, rimWidth), WithAlpha(kInk, 0.95f));
}

// The shadow's strength follows `opacity`, so a faded glyph also gets a faded shadow. For example,
// opacity 0.5 gives shadow alpha 0.325.
void Glyph(Canvas& canvas, const Shape& glyph, float opacity) {
  canvas.Shadow(glyph, {0, 0}, 0.015f, 0.05f, 0.65f * opacity);
  canvas.Fill(glyph, WithAlpha(kInk, opacity));
}

void BadgeTile(Canvas& canvas) {
  // The tile reaches two pixels past the ±1 edge, so its own edge lies outside the canvas on every
  // side.
  const float reach = 1.0f + 2 * canvas.PixelSize();
  const Shape tile = RoundedBox({0, 0}, reach, reach, 0);
  canvas.Fill(tile, LinearGradient({0, 1}, Rgba{0.16f, 0.19f, 0.25f, 1}, {0, -1}, Rgba{0.04f, 0.05f, 0.08f, 1}));
  // The inner frame is an outline of a 0.94 half-size box with 0.12 corners. It is 0.04 wide and
  // drawn in ink at 35%.
  canvas.Fill(Outline(RoundedBox({0, 0}, 0.94f, 0.94f, 0.12f), 0.04f), WithAlpha(kInk, 0.35f));
}

// `direction` is +1 when the arc runs toward larger angles and -1 otherwise. The choice of Arc
// argument order and triangle vertex order both depend on it.
Shape ArrowArc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width, float head) {
  const float direction = toDegrees > fromDegrees ? 1.0f : -1.0f;
  // Stop the stroke a little before the tip so the head stays sharp.
  const float headDegrees = head / radius * 57.29578f;
  const float stroke = toDegrees - direction * headDegrees * 0.6f;
  const Shape arc =
      direction > 0 ? Arc(centre, radius, fromDegrees, stroke, width) : Arc(centre, radius, stroke, fromDegrees, width);
  const Vec2 end = centre + Polar(radius, toDegrees);
  // `tangent` points along the direction of travel at the tip, and `normal` points outward along
  // the radius there.
  const Vec2 tangent = Polar(direction, toDegrees + 90);
  const Vec2 normal = Polar(1, toDegrees);
  const Vec2 base = end - tangent * head;
  // The tip pokes a quarter head past the arc's end, and the base is 1.5 heads wide. The base
  // vertices swap with `direction`, which keeps the triangle's winding the same whichever way the
  // arc turns.
  const Contour triangle =
      direction > 0
          ? Contour{end + tangent * (head * 0.25f), base - normal * (head * 0.75f), base + normal * (head * 0.75f)}
          : Contour{end + tangent * (head * 0.25f), base + normal * (head * 0.75f), base - normal * (head * 0.75f)};
  return Union(arc, Grow(Polygon(triangle), width * 0.12f));
}

// `a` and `b` must differ, since `u` divides by the length of `b - a`. The shaft stops 0.6 head
// before `b`, and the tip lands 0.2 head beyond it.
Shape ArrowLine(Vec2 a, Vec2 b, float width, float head) {
  const Vec2 d = b - a;
  const Vec2 u = d * (1.0f / Length(d));
  const Vec2 n{-u.y, u.x};
  const Vec2 base = b - u * head;
  const Shape shaft = Capsule(a, b - u * (head * 0.6f), width);
  const Contour triangle{b + u * (head * 0.2f), base + n * (head * 0.75f), base - n * (head * 0.75f)};
  return Union(shaft, Grow(Polygon(triangle), width * 0.12f));
}

// The tip is the right-most point, and the other two corners sit `length` to its left and
// `halfHeight` above and below.
Shape RightTriangle(Vec2 tip, float length, float halfHeight, float round) {
  return RoundedPolygon({{tip.x, tip.y}, {tip.x - length, tip.y + halfHeight}, {tip.x - length, tip.y - halfHeight}},
                        round);
}

// `w` and `h` are the half sizes of the frame's opening. The hills are clipped to that opening,
// but the sun is not. For example, hx 0.6, hy 0.45 and frame 0.08 give w 0.52 and h 0.37, with a
// sun of radius about 0.081.
Shape LandscapeGlyph(Vec2 centre, float hx, float hy, float frame) {
  const Shape outer = RoundedBox(centre, hx, hy, frame * 1.2f);
  const Shape inner = RoundedBox(centre, hx - frame, hy - frame, frame * 0.4f);
  const Shape border = Subtract(outer, inner);
  const float w = hx - frame;
  const float h = hy - frame;
  const Shape hills = Union(Polygon({{centre.x - w, centre.y - h},
                                     {centre.x - w * 0.35f, centre.y + h * 0.25f},
                                     {centre.x + w * 0.2f, centre.y - h}}),
                            Polygon({{centre.x - w * 0.25f, centre.y - h},
                                     {centre.x + w * 0.35f, centre.y - h * 0.05f},
                                     {centre.x + w, centre.y - h * 0.55f},
                                     {centre.x + w, centre.y - h}}));
  const Shape sun = Circle({centre.x + w * 0.45f, centre.y + h * 0.45f}, h * 0.22f);
  return Union({border, Intersect(hills, inner), sun});
}

}  // namespace artwork
