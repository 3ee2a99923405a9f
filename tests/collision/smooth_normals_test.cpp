// Smooth vertex normals and the segment-against-triangle test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "collision/collision_support.h"

namespace {
// A surface's arrays: x y z per vertex, three indices per triangle.
struct Surface {
  std::vector<float> coordinates;
  std::vector<uint16_t> indices;

  uint16_t Add(const ColVector& v) {
    coordinates.insert(coordinates.end(), {v.x, v.y, v.z});
    return static_cast<uint16_t>(coordinates.size() / 3 - 1);
  }
  void Triangle(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
  int32_t VertexCount() const { return static_cast<int32_t>(coordinates.size() / 3); }
  ColVector Position(int32_t v) const { return {coordinates[3 * v], coordinates[3 * v + 1], coordinates[3 * v + 2]}; }

  std::vector<ColVector> Normals() const {
    std::vector<float> out(coordinates.size(), -9.0f);
    mesh_smooth_normals(static_cast<int32_t>(indices.size() / 3), VertexCount(), indices.data(), coordinates.data(),
                        out.data());
    std::vector<ColVector> normals;
    for (size_t i = 0; i < out.size(); i += 3) normals.push_back({out[i], out[i + 1], out[i + 2]});
    return normals;
  }
};

void ExpectVector(const ColVector& actual, const ColVector& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

ColVector Unit(ColVector v) {
  col_try_normalize(v);
  return v;
}

// Every normal is unit length and points away from the axis point nearest the
// vertex (the centre for a sphere, the y axis for a cylinder or cone side).
void ExpectOutward(const Surface& s, const std::vector<ColVector>& normals, bool about_centre) {
  for (int32_t v = 0; v < s.VertexCount(); ++v) {
    const ColVector p = s.Position(v);
    const ColVector away = about_centre ? p : ColVector{p.x, 0, p.z};
    const ColVector& n = normals[v];
    EXPECT_NEAR(col_length(n), 1.0f, 1e-5f) << "vertex " << v;
    if (col_length(away) > 1e-3f) {
      EXPECT_GT(col_dot(n, away), 0.0f) << "vertex " << v;
    }
  }
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Counter-clockwise seen from outside: the front the engine's winding gives.
void Quad(Surface& s, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  s.Triangle(a, b, c);
  s.Triangle(a, c, d);
}

// A sphere with a seam: the first and last column repeat the same positions,
// and each pole is one position given once per column, so the quads at the
// poles have one triangle without area.
Surface SphereLike(int columns, int rows) {
  Surface s;
  for (int r = 0; r <= rows; ++r) {
    const float polar = std::numbers::pi_v<float> * r / rows;
    const float ring = (r == 0 || r == rows) ? 0.0f : std::sin(polar);
    const float height = r == 0 ? 1.0f : r == rows ? -1.0f : std::cos(polar);
    for (int c = 0; c <= columns; ++c) {
      const float around = kTau * c / columns;
      s.Add({ring * std::cos(around), height, ring * std::sin(around)});
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto at = [&](int rr, int cc) { return static_cast<uint16_t>(rr * (columns + 1) + cc); };
      Quad(s, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
    }
  }
  return s;
}

// Side of a cylinder (top radius 1) or a cone (top radius 0), with a seam.
Surface SideLike(int columns, float top_radius) {
  Surface s;
  for (int c = 0; c <= columns; ++c) {
    const float around = kTau * c / columns;
    s.Add({top_radius * std::cos(around), 1, top_radius * std::sin(around)});
    s.Add({std::cos(around), -1, std::sin(around)});
  }
  for (int c = 0; c < columns; ++c) {
    const auto top = [&](int cc) { return static_cast<uint16_t>(2 * cc); };
    const auto bottom = [&](int cc) { return static_cast<uint16_t>(2 * cc + 1); };
    if (top_radius > 0) {
      Quad(s, top(c), top(c + 1), bottom(c + 1), bottom(c));
    } else {
      // The tip repeats per column; the quad's top edge has no length, so one
      // of its triangles has no area.
      s.Triangle(top(c), top(c + 1), bottom(c + 1));
      s.Triangle(top(c), bottom(c + 1), bottom(c));
    }
  }
  return s;
}
}  // namespace

TEST(SmoothNormals, SingleTriangle) {
  Surface s;
  s.Add({0, 0, 0});
  s.Add({1, 0, 0});
  s.Add({0, 1, 0});
  s.Triangle(0, 1, 2);
  for (const ColVector& n : s.Normals()) ExpectVector(n, {0, 0, 1});
}

TEST(SmoothNormals, QuadSharingAnEdge) {
  Surface flat;
  for (const ColVector& v : {ColVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) flat.Add(v);
  Quad(flat, 0, 1, 2, 3);
  for (const ColVector& n : flat.Normals()) ExpectVector(n, {0, 0, 1});

  // Folded along the diagonal 0-2: the shared vertices get the mean direction.
  Surface folded;
  for (const ColVector& v : {ColVector{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}) folded.Add(v);
  Quad(folded, 0, 1, 2, 3);
  const std::vector<ColVector> n = folded.Normals();
  const ColVector first{0, 0, 1};
  const ColVector second = Unit(col_cross(ColVector{1, 1, 0}, ColVector{-1, 0, 1}));
  const ColVector shared = Unit(first + second);
  ExpectVector(n[0], shared);
  ExpectVector(n[2], shared);
  ExpectVector(n[1], first);
  ExpectVector(n[3], second);
}

TEST(SmoothNormals, CubeCornersShareOneNormal) {
  // 24 vertices, four per face, each face split along its 0-2 diagonal.
  Surface s;
  for (const auto& face : kColBoxFaces) {
    uint16_t v[4];
    for (int e = 0; e < 4; ++e) v[e] = s.Add(col_box_corner(ColBox{{-1, -1, -1}, {1, 1, 1}}, face[e]));
    Quad(s, v[0], v[1], v[2], v[3]);
  }
  const std::vector<ColVector> n = s.Normals();
  // Corner (1, 1, 1) is corner 7: on face +x it is face corner 1 (one triangle
  // touches it), on +z corner 0 (both), on +y corner 1 (one).
  const ColVector expected = Unit(ColVector{1, 0, 0} + ColVector{0, 0, 2} + ColVector{0, 1, 0});
  int found = 0;
  for (int32_t v = 0; v < s.VertexCount(); ++v) {
    const ColVector p = s.Position(v);
    if (p.x == 1 && p.y == 1 && p.z == 1) {
      ExpectVector(n[v], expected);
      ++found;
    }
  }
  EXPECT_EQ(found, 3);
}

TEST(SmoothNormals, PositionsWithin1e6Share) {
  // Two triangles at right angles meeting at one corner given twice.
  const float offsets[] = {5e-7f, 2e-6f};
  for (const float d : offsets) {
    Surface s;
    for (const ColVector& v : {ColVector{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {d, d, d}, {0, 0, 1}, {1, 0, 0}}) s.Add(v);
    s.Triangle(0, 1, 2);  // +z
    s.Triangle(3, 4, 5);  // +y
    const std::vector<ColVector> n = s.Normals();
    if (d < 1e-6f) {
      ExpectVector(n[0], Unit({0, 1, 1}), 1e-5f);
      ExpectVector(n[3], Unit({0, 1, 1}), 1e-5f);
    } else {
      ExpectVector(n[0], {0, 0, 1}, 1e-5f);
      ExpectVector(n[3], {0, 1, 0}, 1e-5f);
    }
  }
}

TEST(SmoothNormals, TrianglesWithoutAreaAndUnusedVerticesGiveNoNaN) {
  Surface s;
  const uint16_t a = s.Add({0, 0, 0});
  const uint16_t b = s.Add({1, 0, 0});
  const uint16_t c = s.Add({0, 1, 0});
  const uint16_t d = s.Add({2, 0, 0});
  const uint16_t lone = s.Add({5, 5, 5});
  s.Triangle(a, b, c);
  s.Triangle(a, b, d);  // collinear: no area
  s.Triangle(a, a, a);
  const std::vector<ColVector> n = s.Normals();
  ExpectVector(n[a], {0, 0, 1});
  ExpectVector(n[b], {0, 0, 1});
  ExpectVector(n[d], {0, 0, 0});
  ExpectVector(n[lone], {0, 0, 0});

  // Faces that cancel leave a zero sum.
  Surface both_sides;
  const uint16_t p = both_sides.Add({0, 0, 0});
  const uint16_t q = both_sides.Add({1, 0, 0});
  const uint16_t r = both_sides.Add({0, 1, 0});
  both_sides.Triangle(p, q, r);
  both_sides.Triangle(r, q, p);
  for (const ColVector& v : both_sides.Normals()) ExpectVector(v, {0, 0, 0});
}

TEST(SmoothNormals, SphereCylinderAndConeNormalsPointOut) {
  const Surface sphere = SphereLike(16, 8);
  const std::vector<ColVector> sphere_normals = sphere.Normals();
  ExpectOutward(sphere, sphere_normals, true);
  // The seam's twin vertices agree.
  ExpectVector(sphere_normals[17 * 3], sphere_normals[17 * 3 + 16]);

  const Surface cylinder = SideLike(12, 1.0f);
  const std::vector<ColVector> cylinder_normals = cylinder.Normals();
  ExpectOutward(cylinder, cylinder_normals, false);
  // On the seam's bottom corner the last quad counts twice (both its triangles
  // touch the corner) and the first once.
  const float half_step = kTau / 24.0f;
  const ColVector seam = Unit({3.0f * std::cos(half_step), 0, -std::sin(half_step)});
  ExpectVector(cylinder_normals[1], seam, 1e-5f);
  ExpectVector(cylinder_normals[25], seam, 1e-5f);

  const Surface cone = SideLike(12, 0.0f);
  const std::vector<ColVector> cone_normals = cone.Normals();
  ExpectOutward(cone, cone_normals, false);
  for (const ColVector& n : cone_normals) EXPECT_GT(n.y, 0.0f);  // the side leans up and out
  ExpectVector(cone_normals[0], {0, 1, 0});                      // the tip averages all sides
}

TEST(SmoothNormals, SurfacesAbove32767Vertices) {
  // A strip of 50 000 vertices; the last triangles use numbers above 32767.
  Surface s;
  for (int i = 0; i < 25000; ++i) {
    s.Add({float(i), 0, 0});
    s.Add({float(i), 1, 0});
  }
  for (int i = 0; i + 1 < 25000; ++i) {
    const auto v = static_cast<uint16_t>(2 * i);
    s.Triangle(v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3));
    s.Triangle(v, static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v + 1));
  }
  const std::vector<ColVector> n = s.Normals();
  ExpectVector(n[49999], {0, 0, 1});
  ExpectVector(n[40000], {0, 0, 1});
  ExpectVector(n[0], {0, 0, 1});
}

TEST(SmoothNormalsDeathTest, IndexPastTheVertexCountIsAProgramError) {
  const float coordinates[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t indices[] = {0, 1, 3};
  float normals[9];
  EXPECT_EXIT(mesh_smooth_normals(1, 3, indices, coordinates, normals), testing::ExitedWithCode(255), "out of range");
}

TEST(SmoothNormals, TriangleCornersRunLastFirst) {
  const uint16_t indices[] = {10, 11, 12, 20, 21, 22};
  EXPECT_EQ(col_triangle_corner(0, 0, indices), 12);
  EXPECT_EQ(col_triangle_corner(1, 1, indices), 21);
  EXPECT_EQ(col_triangle_corner(1, 2, indices), 20);
}

TEST(SegmentTriangle, CrossesFromTheFrontOnly) {
  const ColVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  const ColVector p{0.25f, 0.25f, 1}, q{0.25f, 0.25f, -1};
  float u = 0, v = 0, w = 0, t = 0;
  ASSERT_EQ(col_segment_triangle(p, q, a, b, c, u, v, w, t), 1);
  EXPECT_FLOAT_EQ(t, 0.5f);
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FLOAT_EQ(w, 0.25f);
  EXPECT_EQ(col_segment_triangle(q, p, a, b, c, u, v, w, t), 0);
  // Stops short of the plane, or passes beside the triangle.
  EXPECT_EQ(col_segment_triangle(p, ColVector{0.25f, 0.25f, 0.5f}, a, b, c, u, v, w, t), 0);
  EXPECT_EQ(col_segment_triangle(ColVector{2, 2, 1}, ColVector{2, 2, -1}, a, b, c, u, v, w, t), 0);
}
