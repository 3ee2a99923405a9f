// Vector shapes for the artwork generator, described by signed distance: negative
// inside, positive outside, in the drawing's own units. Distances make anti-aliased
// edges, outlines, glows and soft shadows from the same description.
#pragma once

#include <functional>
#include <vector>

namespace artwork {

struct Vec2 {
  float x = 0;
  float y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
  return {a.x * s, a.y * s};
}
float Dot(Vec2 a, Vec2 b);
float Length(Vec2 a);
Vec2 Rotated(Vec2 p, float degrees);
Vec2 Polar(float radius, float degrees);  // 0 degrees = +x, counter-clockwise

// Axis-aligned bounds that hold every point with a negative distance.
struct Bounds {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};
Bounds Grown(const Bounds& b, float margin);
Bounds Joined(const Bounds& a, const Bounds& b);

struct Shape {
  std::function<float(Vec2)> distance;
  Bounds bounds;
};

using Contour = std::vector<Vec2>;  // closed: the last point joins the first

Shape Circle(Vec2 centre, float radius);
Shape Ring(Vec2 centre, float radius, float width);
// Rectangle of half-size (hx, hy) with corners rounded by radius, turned by degrees.
Shape RoundedBox(Vec2 centre, float hx, float hy, float radius, float degrees = 0);
// Straight stroke with round ends.
Shape Capsule(Vec2 a, Vec2 b, float width);
// Round-ended stroke along a circle from one angle to another (counter-clockwise).
Shape Arc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width);
// Filled outline(s) under the non-zero winding rule, so holes run the other way.
Shape Polygon(const Contour& points);
Shape Contours(const std::vector<Contour>& contours);
// Convex polygon of the given outline with every corner rounded by radius.
Shape RoundedPolygon(const Contour& convex, float radius);
// Closed ring of strokes through the points.
Shape PolygonOutline(const Contour& points, float width);

Shape Union(const Shape& a, const Shape& b);
Shape Union(const std::vector<Shape>& shapes);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
// Outward offset (negative shrinks): rounds every convex corner by the amount.
Shape Grow(const Shape& s, float amount);
// The band of the given width centred on the shape's edge.
Shape Outline(const Shape& s, float width);
Shape Moved(const Shape& s, Vec2 offset);
// Turned about a point.
Shape Turned(const Shape& s, Vec2 pivot, float degrees);

}  // namespace artwork
