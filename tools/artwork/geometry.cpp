// Signed distances of the artwork's basic shapes and the ways to combine them.
#include "tools/artwork/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

namespace {

// Multiplying degrees by this gives radians; dividing radians by it gives degrees.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

Bounds BoxAround(Vec2 c, float r) {
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

Bounds BoundsOf(const std::vector<Contour>& contours) {
  // Starting inverted lets the first point set every side; with no points the bounds stay
  // inverted.
  Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
  for (const Contour& contour : contours) {
    for (const Vec2 p : contour) {
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y);
      b.top = std::max(b.top, p.y);
    }
  }
  return b;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a;
  const Vec2 ba = b - a;
  const float lengthSquared = Dot(ba, ba);
  // h is where p projects onto a-b, as a fraction clamped to the segment, and a zero-length
  // segment measures to a. Example: a (0,0), b (2,0) and p (3,1) give h = 1.5, clamped to 1, and a
  // distance of 1.414.
  const float h = lengthSquared > 0 ? std::clamp(Dot(pa, ba) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return Length(pa - ba * h);
}

// Contours with the bounds of each, so that far contours cost only a crossing count.
struct Outlines {
  std::vector<Contour> contours;
  // bounds[k] is the box of contours[k].
  std::vector<Bounds> bounds;
};

Outlines WithBounds(const std::vector<Contour>& contours) {
  Outlines out{contours, {}};
  for (const Contour& c : contours) out.bounds.push_back(BoundsOf({c}));
  return out;
}

float BoundsDistance(const Bounds& b, Vec2 p) {
  // Each axis contributes zero where p lies between the sides, so a point inside the box measures
  // 0.
  const float dx = std::max({b.left - p.x, 0.0f, p.x - b.right});
  const float dy = std::max({b.bottom - p.y, 0.0f, p.y - b.top});
  return std::sqrt(dx * dx + dy * dy);
}

// Distance to the nearest edge, signed by the non-zero winding number of the point.
float ContoursDistance(const Outlines& outlines, Vec2 p) {
  float best = 1e30f;
  int winding = 0;
  for (size_t k = 0; k < outlines.contours.size(); ++k) {
    const Contour& contour = outlines.contours[k];
    const Bounds& b = outlines.bounds[k];
    // A contour whose box is no closer than the best edge found so far cannot hold a nearer edge,
    // so only its crossings are counted.
    const bool measure = BoundsDistance(b, p) < best;
    // Crossings are counted along a ray from p toward +x, so a contour wholly above, below or left
    // of p cannot cross it and is skipped entirely.
    if (!measure && (p.y < b.bottom || p.y > b.top || p.x > b.right)) continue;
    const size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec2 a = contour[i];
      const Vec2 c = contour[(i + 1) % n];
      if (measure) best = std::min(best, SegmentDistance(p, a, c));
      // side is positive when p lies left of the edge from a to c. An upward edge with p on its
      // left adds one and a downward edge with p on its right takes one away; a non-zero total
      // means p is inside.
      const float side = (c.x - a.x) * (p.y - a.y) - (p.x - a.x) * (c.y - a.y);
      if (a.y <= p.y) {
        if (c.y > p.y && side > 0) ++winding;
      } else if (c.y <= p.y && side < 0) {
        --winding;
      }
    }
  }
  // The nearest-edge distance is negated inside, so points inside any contour measure negative.
  return winding != 0 ? -best : best;
}

}  // namespace

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
float Length(Vec2 a) {
  return std::sqrt(Dot(a, a));
}

Vec2 Rotated(Vec2 p, float degrees) {
  const float c = std::cos(degrees * kDegrees);
  const float s = std::sin(degrees * kDegrees);
  // Turns the point counterclockwise by the given number of degrees.
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Vec2 Polar(float radius, float degrees) {
  return Rotated({radius, 0}, degrees);
}

Bounds Grown(const Bounds& b, float margin) {
  return {b.left - margin, b.bottom - margin, b.right + margin, b.top + margin};
}

Bounds Joined(const Bounds& a, const Bounds& b) {
  return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

Shape Circle(Vec2 centre, float radius) {
  return {[=](Vec2 p) { return Length(p - centre) - radius; }, BoxAround(centre, radius)};
}

Shape Ring(Vec2 centre, float radius, float width) {
  return {[=](Vec2 p) { return std::fabs(Length(p - centre) - radius) - width / 2; },
          BoxAround(centre, radius + width / 2)};
}

Shape RoundedBox(Vec2 centre, float hx, float hy, float radius, float degrees) {
  // Half the diagonal, which a turned box never reaches beyond from its centre.
  const float reach = std::sqrt(hx * hx + hy * hy);
  return {[=](Vec2 p) {
            const Vec2 local = Rotated(p - centre, -degrees);
            // hx and hy are half extents. The box is shrunk by the radius, measured, and then the
            // radius is taken off again, which rounds the corners.
            const float qx = std::fabs(local.x) - hx + radius;
            const float qy = std::fabs(local.y) - hy + radius;
            const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          degrees == 0 ? Bounds{centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy} : BoxAround(centre, reach)};
}

Shape Capsule(Vec2 a, Vec2 b, float width) {
  const float r = width / 2;
  // The box of the two end points, grown by half the width.
  return {[=](Vec2 p) { return SegmentDistance(p, a, b) - r; }, Grown(Joined(BoxAround(a, 0), BoxAround(b, 0)), r)};
}

Shape Arc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width) {
  const float span = toDegrees - fromDegrees;
  const float middle = (fromDegrees + toDegrees) / 2;
  const Vec2 start = centre + Polar(radius, fromDegrees);
  const Vec2 end = centre + Polar(radius, toDegrees);
  return {[=](Vec2 p) {
            // Turning by -middle puts the arc's middle on the +x axis, so the arc spans -span/2 to
            // span/2. For -42 to 42, a point at 50 degrees lies outside that range and measures to
            // the nearer end, which gives round caps.
            const Vec2 local = Rotated(p - centre, -middle);
            const float angle = std::atan2(local.y, local.x) / kDegrees;
            if (std::fabs(angle) <= span / 2) return std::fabs(Length(local) - radius) - width / 2;
            return std::min(Length(p - start), Length(p - end)) - width / 2;
          },
          BoxAround(centre, radius + width / 2)};
}

Shape Polygon(const Contour& points) {
  return Contours({points});
}

Shape Contours(const std::vector<Contour>& contours) {
  const Outlines outlines = WithBounds(contours);
  // Each shape keeps its own copy of the outlines and their per-contour bounds.
  return {[outlines](Vec2 p) { return ContoursDistance(outlines, p); }, BoundsOf(contours)};
}

Shape RoundedPolygon(const Contour& convex, float radius) {
  // Move every edge inward by the radius and meet the moved edges again; growing
  // that smaller polygon by the radius rounds the corners and restores the size.
  const size_t n = convex.size();
  // The shoelace sum is twice the signed area. It is positive for counterclockwise points, whose
  // inward normal is the left-hand one.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = convex[i];
    const Vec2 b = convex[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  const float inward = area > 0 ? 1.0f : -1.0f;
  Contour inset;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = convex[(i + n - 1) % n];
    const Vec2 here = convex[i];
    const Vec2 next = convex[(i + 1) % n];
    const Vec2 e1 = (here - prev) * (1.0f / Length(here - prev));
    const Vec2 e2 = (next - here) * (1.0f / Length(next - here));
    const Vec2 n1 = Vec2{-e1.y, e1.x} * inward;
    const Vec2 n2 = Vec2{-e2.y, e2.x} * inward;
    // Point on both moved edges: here + n1*r + e1*t = here + n2*r + e2*s.
    const Vec2 p1 = here + n1 * radius;
    const Vec2 p2 = here + n2 * radius;
    // Solved with 2-D cross products: t = cross(p2 - p1, e2) / cross(e1, e2). A square with
    // corners at ±1 and radius 0.2 insets to corners at ±0.8, and growing by 0.2 brings the edges
    // back to ±1 with corners rounded by 0.2.
    const float cross = e1.x * e2.y - e1.y * e2.x;
    const Vec2 d = p2 - p1;
    const float t = (d.x * e2.y - d.y * e2.x) / cross;
    inset.push_back(p1 + e1 * t);
  }
  return Grow(Polygon(inset), radius);
}

Shape PolygonOutline(const Contour& points, float width) {
  const Outlines outlines = WithBounds({points});
  // The absolute distance makes a band of the given width centred on the edge, half inside and
  // half outside.
  return {[outlines, width](Vec2 p) { return std::fabs(ContoursDistance(outlines, p)) - width / 2; },
          Grown(outlines.bounds.front(), width / 2)};
}

Shape Union(const Shape& a, const Shape& b) {
  // The nearer of the two distances, so a point inside either shape is inside the union.
  return {[a, b](Vec2 p) { return std::min(a.distance(p), b.distance(p)); }, Joined(a.bounds, b.bounds)};
}

Shape Union(const std::vector<Shape>& shapes) {
  // Starting from the first box and joining every box, including the first again, gives a box
  // around all the shapes.
  Bounds bounds = shapes.front().bounds;
  for (const Shape& s : shapes) bounds = Joined(bounds, s.bounds);
  return {[shapes](Vec2 p) {
            float best = 1e30f;
            for (const Shape& s : shapes) best = std::min(best, s.distance(p));
            return best;
          },
          bounds};
}

Shape Subtract(const Shape& a, const Shape& b) {
  // A point must be inside a and outside b; the result never leaves a, so a's bounds serve.
  return {[a, b](Vec2 p) { return std::max(a.distance(p), -b.distance(p)); }, a.bounds};
}

Shape Intersect(const Shape& a, const Shape& b) {
  // The overlap of the two boxes.
  const Bounds bounds{std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.bottom, b.bounds.bottom),
                      std::min(a.bounds.right, b.bounds.right), std::min(a.bounds.top, b.bounds.top)};
  return {[a, b](Vec2 p) { return std::max(a.distance(p), b.distance(p)); }, bounds};
}

Shape Grow(const Shape& s, float amount) {
  // A negative amount shrinks the shape, but the box is then left as it was rather than shrunk.
  return {[s, amount](Vec2 p) { return s.distance(p) - amount; }, Grown(s.bounds, std::max(amount, 0.0f))};
}

Shape Outline(const Shape& s, float width) {
  // A band of the given width centred on the shape's edge.
  return {[s, width](Vec2 p) { return std::fabs(s.distance(p)) - width / 2; }, Grown(s.bounds, width / 2)};
}

Shape Moved(const Shape& s, Vec2 offset) {
  const Bounds b = s.bounds;
  // Measuring at p minus the offset moves the shape by the offset.
  return {[s, offset](Vec2 p) { return s.distance(p - offset); },
          {b.left + offset.x, b.bottom + offset.y, b.right + offset.x, b.top + offset.y}};
}

Shape Turned(const Shape& s, Vec2 pivot, float degrees) {
  const Bounds b = s.bounds;
  // Rotating the old box's corners and boxing them gives bounds that still hold the turned shape.
  const Vec2 corners[4] = {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}};
  Contour turned;
  for (const Vec2 c : corners) turned.push_back(pivot + Rotated(c - pivot, degrees));
  // The point is turned back about the pivot by the inverse rotation before it is measured.
  return {[s, pivot, degrees](Vec2 p) { return s.distance(pivot + Rotated(p - pivot, -degrees)); }, BoundsOf({turned})};
}

}  // namespace artwork
