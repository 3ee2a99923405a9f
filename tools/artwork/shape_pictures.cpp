// Shape buttons: each shows a few little pictures arranged the way the shape lays out
// a set (a ring, a tube, a spiral, a wall, a tower, a waterfall, a cube, ...), seen
// in 3D and drawn back to front. Shapes whose camera follows a track carry a dotted
// path with an arrow head; the turning cube carries a turning arrow.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

namespace {

// A button for every shape is made at each start, so they are drawn for the size
// they rest at on the wheel, 86 pixels wide on a 1920-pixel-wide display: at
// twice that the fifteen would take about 3 MB more of the video memory that
// pictures are shown from. Only the active shape's button grows, to 144.
constexpr int kShapeButtonSize = 128;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float kRingRadius10 = 3.1830988f;  // ten pictures around a ring
constexpr float kRingRadius4 = 1.2732395f;   // four pictures around a ring
constexpr float kSpiralRise = 0.3f;          // climb of a spiral from one picture to the next
constexpr int kSpiralCount = 34;             // pictures along a spiral

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 TurnAboutY(Vec3 v, float degrees) {
  const float c = std::cos(degrees * kRadiansPerDegree);
  const float s = std::sin(degrees * kRadiansPerDegree);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

Vec3 TurnAboutX(Vec3 v, float degrees) {
  const float c = std::cos(degrees * kRadiansPerDegree);
  const float s = std::sin(degrees * kRadiansPerDegree);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

// Quarter turn about z: the x axis becomes the y axis.
Vec3 StoodUp(Vec3 v) {
  return {-v.y, v.x, v.z};
}

// Turns v about the unit axis by degrees.
Vec3 TurnAbout(Vec3 v, Vec3 axis, float degrees) {
  const float c = std::cos(degrees * kRadiansPerDegree);
  const float s = std::sin(degrees * kRadiansPerDegree);
  return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1 - c));
}

// A picture in the scene: its centre and its half-width and half-height vectors.
// Its front faces along right x up.
struct Tile {
  Vec3 centre;
  Vec3 right;
  Vec3 up;
};

constexpr float kTileHalfWidth = 0.9f;
constexpr float kTileHalfHeight = 0.68f;

// A picture on a ring about the y axis, facing the axis (or away from it).
Tile OnVerticalRing(float degrees, float radius, float y, float tilt = 0, bool outward = false, float size = 1) {
  const Vec3 out = TurnAboutY({0, 0, 1}, degrees);
  Vec3 right = TurnAboutY({-1, 0, 0}, degrees) * (kTileHalfWidth * size);
  Vec3 up = Vec3{0, kTileHalfHeight * size, 0};
  right = TurnAbout(right, out, tilt);
  up = TurnAbout(up, out, tilt);
  if (outward) right = right * -1.0f;
  return {out * radius + Vec3{0, y, 0}, right, up};
}

// A picture on a ring about the x axis, facing the axis, its width along the axis.
Tile OnHorizontalRing(float degrees, float radius, float x, float tilt = 0, float size = 1) {
  const Vec3 out = TurnAboutX({0, 0, 1}, degrees);
  Vec3 right = Vec3{kTileHalfWidth * 0.85f * size, 0, 0};
  Vec3 up = TurnAboutX({0, 1, 0}, degrees) * (kTileHalfHeight * size);
  right = TurnAbout(right, out, tilt);
  up = TurnAbout(up, out, tilt);
  return {out * radius + Vec3{x, 0, 0}, right * -1.0f, up};
}

// A picture facing +z, tipped forward by pitch and then turned about y by yaw.
Tile Facing(Vec3 centre, float pitch, float yaw, float halfWidth = kTileHalfWidth, float halfHeight = kTileHalfHeight) {
  const Vec3 right = TurnAboutY(TurnAboutX({halfWidth, 0, 0}, pitch), yaw);
  const Vec3 up = TurnAboutY(TurnAboutX({0, halfHeight, 0}, pitch), yaw);
  return {centre, right, up};
}

struct View {
  float yaw = 0;
  float pitch = 0;
  bool inside = false;     // perspective through the open back of a cube
  Vec2 centre{0, 0};       // where the scene's middle lands on the button
  float halfSize = 0.56f;  // half the larger side of the scene on the button
};

struct Projected {
  Contour corners;
  float depth;   // larger is nearer
  float facing;  // above 0 when the front faces the viewer
};

std::vector<Projected> Project(const std::vector<Tile>& tiles, const View& view) {
  std::vector<Projected> out;
  for (const Tile& t : tiles) {
    const Vec3 corners[4] = {t.centre - t.right - t.up, t.centre + t.right - t.up, t.centre + t.right + t.up,
                             t.centre - t.right + t.up};
    const Vec3 normal = Cross(t.right, t.up);
    Projected p{{}, 0, 0};
    if (view.inside) {
      // The eye looks along +z through the open back wall of the cube.
      const Vec3 eye{0, 0, -3.6f};
      for (const Vec3 c : corners) {
        const float depth = c.z - eye.z;
        p.corners.push_back({c.x / depth * 0.5f, c.y / depth * 0.5f});
      }
      p.depth = -Length({t.centre.x, t.centre.y}) - (t.centre.z - eye.z);
      p.facing = Dot(normal, eye - t.centre);
    } else {
      const auto place = [&](Vec3 v) { return TurnAboutX(TurnAboutY(v, view.yaw), view.pitch); };
      const Vec3 middle = place(t.centre);
      for (const Vec3 c : corners) {
        const Vec3 q = place(c);
        p.corners.push_back({q.x, q.y});
      }
      p.depth = middle.z;
      p.facing = place(normal).z;
    }
    out.push_back(p);
  }
  return out;
}

// Maps the projected scene so it fills its part of the button.
struct Fitting {
  Vec2 middle{0, 0};
  float scale = 1;
  Vec2 centre{0, 0};

  Vec2 operator()(Vec2 p) const { return centre + (p - middle) * scale; }
};

Fitting Fit(const std::vector<Projected>& tiles, const View& view) {
  if (view.inside) return {};
  Bounds b{1e30f, 1e30f, -1e30f, -1e30f};
  for (const Projected& t : tiles) {
    for (const Vec2 c : t.corners) b = Joined(b, {c.x, c.y, c.x, c.y});
  }
  const float half = std::max(b.right - b.left, b.top - b.bottom) / 2;
  return {{(b.left + b.right) / 2, (b.bottom + b.top) / 2}, view.halfSize / half, view.centre};
}

Vec2 ProjectPoint(Vec3 v, const View& view) {
  const Vec3 q = TurnAboutX(TurnAboutY(v, view.yaw), view.pitch);
  return {q.x, q.y};
}

// The scene's pictures back to front, after an optional guide line drawn behind
// them all (the path a spiral follows, which the gaps between pictures show).
void DrawScene(Canvas& canvas, const std::vector<Tile>& tiles, const View& view, const std::vector<Vec3>& guide = {}) {
  std::vector<Projected> projected = Project(tiles, view);
  const Fitting fit = Fit(projected, view);
  for (Projected& t : projected) {
    for (Vec2& c : t.corners) c = fit(c);
  }
  for (size_t i = 1; i < guide.size(); ++i) {
    const Shape piece = Capsule(fit(ProjectPoint(guide[i - 1], view)), fit(ProjectPoint(guide[i], view)), 0.045f);
    canvas.Fill(piece, WithAlpha(kInk, 0.8f));
  }
  std::stable_sort(projected.begin(), projected.end(),
                   [](const Projected& a, const Projected& b) { return a.depth < b.depth; });
  float nearest = -1e30f;
  float farthest = 1e30f;
  for (const Projected& t : projected) {
    nearest = std::max(nearest, t.depth);
    farthest = std::min(farthest, t.depth);
  }
  const Shape window = Circle({0, 0}, 0.76f);
  for (const Projected& t : projected) {
    float nearness = nearest > farthest ? (t.depth - farthest) / (nearest - farthest) : 1.0f;
    // From inside, the far wall is what the eye rests on: keep it the brightest.
    if (view.inside) nearness = 1 - nearness;
    // Near pictures bright, far ones dim; a picture seen from behind a little darker.
    const float light = (0.5f + 0.5f * nearness) * (t.facing > 0 ? 1.0f : 0.8f);
    const Rgba colour{0.98f * light, 0.985f * light, 1.0f * light, 1};
    const Shape tile = Grow(Polygon(t.corners), 0.006f);
    canvas.Fill(Intersect(Grow(tile, 0.024f), window), WithAlpha(kShade, 0.9f));
    canvas.Fill(Intersect(tile, window), colour);
  }
}

// Dotted camera path along the bottom of the button, ending in an arrow head.
Shape TrackMark() {
  const Vec2 centre{0, 0.08f};
  const float radius = 0.62f;
  std::vector<Shape> dots;
  for (float degrees = 212; degrees < 318; degrees += 17)
    dots.push_back(Circle(centre + Polar(radius, degrees), 0.042f));
  const Vec2 tip = centre + Polar(radius, 340);
  const Vec2 tangent = Polar(1, 340 + 90);
  const Vec2 normal = Polar(1, 340);
  const Vec2 base = tip - tangent * 0.17f;
  dots.push_back(RoundedPolygon({tip, base + normal * 0.11f, base - normal * 0.11f}, 0.02f));
  return Union(dots);
}

Shape TurnMark() {
  return ArrowArc({0, 0.06f}, 0.62f, 214, 330, 0.075f, 0.15f);
}

enum class Mark { kNone, kTrack, kTurn };

Picture ShapeButton(const std::vector<Tile>& tiles, View view, Mark mark, const std::vector<Vec3>& guide = {}) {
  Canvas canvas = Canvas::Square(kShapeButtonSize);
  ButtonDisc(canvas);
  if (mark != Mark::kNone && !view.inside) {
    view.centre = view.centre + Vec2{0, 0.13f};
    view.halfSize *= 0.8f;
  }
  DrawScene(canvas, tiles, view, guide);
  if (mark == Mark::kTrack) Glyph(canvas, TrackMark());
  if (mark == Mark::kTurn) Glyph(canvas, TurnMark());
  return canvas.Finish();
}

std::vector<Tile> Circle10() {
  std::vector<Tile> tiles;
  for (int i = 0; i < 10; ++i) tiles.push_back(OnVerticalRing(36.0f * i, kRingRadius10, 0));
  return tiles;
}

std::vector<Tile> VerticalTube() {
  std::vector<Tile> tiles;
  for (int ring = 0; ring < 3; ++ring) {
    for (int i = 0; i < 10; ++i) tiles.push_back(OnVerticalRing(36.0f * i + 18.0f * ring, kRingRadius10, 1.7f * ring));
  }
  return tiles;
}

std::vector<Tile> HorizontalSpiral();

// The horizontal spiral stood on end, so both read as the same coil.
std::vector<Tile> VerticalSpiral(bool outward) {
  std::vector<Tile> tiles;
  for (Tile t : HorizontalSpiral()) {
    t.centre = StoodUp(t.centre);
    t.right = StoodUp(t.right) * (outward ? -1.0f : 1.0f);
    t.up = StoodUp(t.up);
    tiles.push_back(t);
  }
  return tiles;
}

std::vector<Tile> HorizontalTube() {
  std::vector<Tile> tiles;
  for (int ring = 0; ring < 3; ++ring) {
    for (int i = 0; i < 10; ++i) {
      tiles.push_back(OnHorizontalRing(36.0f * i + 18.0f * ring, kRingRadius10, 1.7f * ring - 1.7f));
    }
  }
  return tiles;
}

// The line through the spirals' pictures, finely stepped.
std::vector<Vec3> Helix(bool horizontal) {
  std::vector<Vec3> points;
  for (int step = 0; step <= 10 * (kSpiralCount - 1); ++step) {
    const float i = step / 10.0f;
    const Vec3 p = TurnAboutX({0, 0, 1}, 30.0f * i) * kRingRadius10 + Vec3{kSpiralRise * i, 0, 0};
    points.push_back(horizontal ? p : StoodUp(p));
  }
  return points;
}

std::vector<Tile> HorizontalSpiral() {
  std::vector<Tile> tiles;
  for (int i = 0; i < kSpiralCount; ++i) {
    tiles.push_back(OnHorizontalRing(30.0f * i, kRingRadius10, kSpiralRise * i, -10.0f, 0.62f));
  }
  return tiles;
}

std::vector<Tile> Flats() {
  // A fixed scatter: some pictures stand, some lie flat, all on a 2-unit grid.
  const struct {
    float x, y, z, pitch, yaw;
  } places[] = {{-2, 2, 0, 0, 0}, {2, 2, -2, 0, 90},  {0, 0, 0, 90, 0}, {-2, -2, 2, 0, 0}, {2, -2, 2, 90, 0},
                {0, 2, 2, 0, 90}, {-2, 0, -2, 90, 0}, {2, 0, 0, 0, 0},  {0, -2, -2, 0, 90}};
  std::vector<Tile> tiles;
  for (const auto& p : places) tiles.push_back(Facing({p.x, p.y, p.z}, p.pitch, p.yaw, 0.85f, 0.64f));
  return tiles;
}

std::vector<Tile> Wall(float jitter) {
  std::vector<Tile> tiles;
  const float depths[9] = {0.2f, -0.3f, 0.4f, -0.1f, 0.3f, -0.4f, 0.1f, 0.4f, -0.2f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Vec3 centre{2.1f * (col - 1), 1.7f * (row - 1), jitter * depths[row * 3 + col]};
      tiles.push_back(Facing(centre, 0, 0));
    }
  }
  return tiles;
}

std::vector<Tile> Tower() {
  std::vector<Tile> tiles;
  for (int level = 0; level < 3; ++level) {
    for (int i = 0; i < 4; ++i) tiles.push_back(OnVerticalRing(90.0f * i, kRingRadius4 * 1.1f, 1.6f * level, 0, true));
  }
  return tiles;
}

std::vector<Tile> Waterfall() {
  std::vector<Tile> tiles;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const Vec3 centre{2.0f * col, -1.68f * row, -0.9f * row};
      tiles.push_back(Facing(centre, row % 2 == 1 ? -45.0f : -10.0f, 0, 0.88f, 0.72f));
    }
  }
  return tiles;
}

// Six faces of a cube of side 4, four pictures on each, facing out or in.
std::vector<Tile> Cube(bool facesOut) {
  std::vector<Tile> tiles;
  const float s = 2.0f;
  const float h = 0.86f;
  const Vec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const Vec3 n : normals) {
    const Vec3 a = std::fabs(n.y) > 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 b = Cross(n, a);
    for (int u = -1; u <= 1; u += 2) {
      for (int v = -1; v <= 1; v += 2) {
        const Vec3 centre = n * s + a * static_cast<float>(u) + b * static_cast<float>(v);
        // right x up must point along the way the picture faces.
        const Vec3 facing = facesOut ? n : n * -1.0f;
        Vec3 right = b * h;
        Vec3 up = a * h;
        if (Dot(Cross(right, up), facing) < 0) right = right * -1.0f;
        tiles.push_back({centre, right, up});
      }
    }
  }
  return tiles;
}

std::vector<Tile> InsideCube() {
  std::vector<Tile> tiles;
  for (const Tile& t : Cube(false)) {
    if (t.centre.z < -1.5f) continue;  // the wall behind the eye
    tiles.push_back(t);
  }
  return tiles;
}

std::vector<Tile> CrossedWalls() {
  std::vector<Tile> tiles;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const float a = 2.0f * col - 1;
      const float b = 2.0f * row - 1;
      tiles.push_back(Facing({a, b, 0}, 0, 0, 0.9f, 0.9f));
      tiles.push_back(Facing({0, b, a}, 0, 90, 0.9f, 0.9f));
    }
  }
  return tiles;
}

Picture Unknown(const OutlineFont& font) {
  Canvas canvas = Canvas::Square(kShapeButtonSize);
  ButtonDisc(canvas);
  Glyph(canvas, CentredText(font.Layout("?"), {0.0f, 0}, 0.8f));
  return canvas.Finish();
}

View Seen(float yaw, float pitch, float halfSize = 0.56f) {
  View v;
  v.yaw = yaw;
  v.pitch = pitch;
  v.halfSize = halfSize;
  return v;
}

}  // namespace

void AddShapePictures(DrawerTable& table) {
  const auto add = [&](int number, std::function<Picture()> draw) {
    table["Bin/ShapeButtons/" + std::to_string(number) + ".png"] = [draw](const OutlineFont&) { return draw(); };
  };
  add(1, [] { return ShapeButton(Circle10(), Seen(0, 24, 0.6f), Mark::kNone); });
  add(2, [] { return ShapeButton(VerticalTube(), Seen(0, 16), Mark::kNone); });
  add(3, [] { return ShapeButton(VerticalSpiral(false), Seen(0, 32), Mark::kNone, Helix(false)); });
  add(4, [] { return ShapeButton(Flats(), Seen(35, 28), Mark::kNone); });
  add(6, [] { return ShapeButton(HorizontalTube(), Seen(-28, 12), Mark::kNone); });
  add(7, [] { return ShapeButton(HorizontalSpiral(), Seen(-32, 8), Mark::kNone, Helix(true)); });
  add(8, [] { return ShapeButton(Wall(0), Seen(0, 0, 0.52f), Mark::kNone); });
  add(9, [] { return ShapeButton(VerticalSpiral(true), Seen(0, 32), Mark::kTrack, Helix(false)); });
  add(10, [] { return ShapeButton(Tower(), Seen(30, 24), Mark::kTrack); });
  add(11, [] { return ShapeButton(Wall(1.5f), Seen(30, 8), Mark::kTrack); });
  add(12, [] { return ShapeButton(Waterfall(), Seen(35, 18), Mark::kTrack); });
  add(14, [] { return ShapeButton(Cube(true), Seen(35, 25), Mark::kTurn); });
  add(16, [] { return ShapeButton(Cube(true), Seen(35, 25), Mark::kTrack); });
  add(17, [] { return ShapeButton(CrossedWalls(), Seen(35, 30), Mark::kNone); });
  add(18, [] {
    View inside;
    inside.inside = true;
    return ShapeButton(InsideCube(), inside, Mark::kNone);
  });
  table["Bin/ShapeButtons/Unknown.png"] = [](const OutlineFont& font) { return Unknown(font); };
}

}  // namespace artwork
