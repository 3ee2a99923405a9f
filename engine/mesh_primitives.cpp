// The built-in primitives: cube, sphere, cylinder and cone. Positions on the
// unit sphere use a polar angle t from +y and an azimuth p (degrees):
// (sin t * -cos p, cos t, sin t * sin p); azimuths start at 90 and u at 1.
#include <cmath>

#include "engine/degrees.h"
#include "engine/mesh.h"

namespace {

// A vertex with the same (u, v) in both coordinate sets.
int Vertex(TSurface& s, float x, float y, float z, float u, float v) {
  // AddVertex fills coordinate set 0; this call writes the same (u, v) into set 1, chosen by the
  // last argument, and the returned number indexes the vertex in s.
  const int n = s.AddVertex(x, y, z, u, v);
  s.VertexTexCoords(n, u, v, 0.0f, 1);
  return n;
}

// Places a vertex on the unit sphere by the formula above, in degrees: polar 90 with azimuth 90
// gives (0, 0, 1), and polar 0 gives the pole (0, 1, 0) whatever the azimuth.
int SphereVertex(TSurface& s, float polar, float azimuth, float u, float v) {
  const float st = deg::Sin(polar);
  return Vertex(s, st * -deg::Cos(azimuth), deg::Cos(polar), st * deg::Sin(azimuth), u, v);
}

// A vertex on the unit circle at height y.
int RingVertex(TSurface& s, float azimuth, float y, float u, float v) {
  return Vertex(s, -deg::Cos(azimuth), y, deg::Sin(azimuth), u, v);
}

// A cap vertex, textured by its place on the disc.
int CapVertex(TSurface& s, float azimuth, float y) {
  // u and v map x and z from -1..1 onto 0..1, so the texture lies flat across the disc; azimuth 90
  // gives x 0, z 1, so uv (0.5, 1).
  const float x = -deg::Cos(azimuth), z = deg::Sin(azimuth);
  return Vertex(s, x, y, z, x / 2.0f + 0.5f, z / 2.0f + 0.5f);
}

// Subtracts one turn at most, which is enough here because the sphere adds a step of at most 90 to
// an azimuth below 360; 270 + 90 gives 0.
float WrapAzimuth(float a) {
  return a >= 360.0f ? a - 360.0f : a;
}

}  // namespace

// Each face has its own four vertices, so every corner appears three times, each with its face's
// normal and texture corner: 24 vertices and 12 triangles on one surface spanning -1..1.
std::shared_ptr<TMesh> TMesh::CreateCube(const std::shared_ptr<TEntity>& parent) {
  struct V {
    float x, y, z, nx, ny, nz, u, v;
  };
  static constexpr V kVerts[24] = {
      {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
      {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
      {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
      {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
      {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
      {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
      {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
      {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
  };
  static constexpr int kTris[12][3] = {{0, 1, 2},    {0, 2, 3},    {6, 5, 4},    {7, 6, 4},
                                       {14, 13, 9},  {10, 14, 9},  {8, 12, 15},  {8, 15, 11},
                                       {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20}};
  auto mesh = CreateMesh(parent);
  auto& s = *mesh->CreateSurface(nullptr);
  for (const V& v : kVerts) {
    const int n = Vertex(s, v.x, v.y, v.z, v.u, v.v);
    // Normals come straight from the table, so faces stay flat and no UpdateNormals call follows.
    s.VertexNormal(n, v.nx, v.ny, v.nz);
  }
  for (const auto& t : kTris) s.AddTriangle(t[0], t[1], t[2]);
  return mesh;
}

namespace {
// Triangles hold 16-bit vertex numbers: a sphere of more than 90 segments
// carries on in a further surface (same brush) once one is full. Divisions
// share no vertices, so a division never straddles two surfaces.
TSurface& RoomFor(TMesh& mesh, TSurface*& s, int vertices) {
  // 65536 is one past the largest 16-bit number. A sphere of s segments takes 8·s² − 4·s vertices:
  // 64440 at 90 segments, which fit, and 65884 at 91, which do not.
  constexpr int kMaxVertices = 65536;
  if (s->no_verts + vertices > kMaxVertices) s = mesh.CreateSurface(nullptr).get();
  return *s;
}
}  // namespace

std::shared_ptr<TMesh> TMesh::CreateSphere(int segments, const std::shared_ptr<TEntity>& parent) {
  // Outside 2..100 segments no mesh is made and nullptr comes back.
  if (segments < 2 || segments > 100) return nullptr;
  auto mesh = CreateMesh(parent);
  TSurface* current = mesh->CreateSurface(nullptr).get();
  // segments counts bands from pole to pole and n counts divisions around, so one step of 360/n
  // degrees is also a band's polar height; 4 segments give 8 divisions 45 degrees apart, u steps
  // of 0.125 and v steps of 0.25.
  const int n = 2 * segments;
  const float step = 360.0f / static_cast<float>(n);
  const float du = 1.0f / static_cast<float>(n);
  const float dv = 1.0f / static_cast<float>(segments);
  float u = 1.0f;
  float az = 90.0f;
  // With 2 segments there is no band between the caps, so each division joins both poles straight
  // to two equator vertices.
  if (segments == 2) {
    TSurface& s = *current;
    for (int i = 0; i < n; ++i) {
      // The pole is repeated for each division at the middle of its u span, so every tip gets its
      // own texture place.
      const int top = Vertex(s, 0, 1, 0, u - du / 2.0f, 0);
      const int bottom = Vertex(s, 0, -1, 0, u - du / 2.0f, 1);
      const int a = SphereVertex(s, 90.0f, az, u, 0.5f);
      az = WrapAzimuth(az + step);
      u -= du;
      const int b = SphereVertex(s, 90.0f, az, u, 0.5f);
      s.AddTriangle(top, a, b);
      s.AddTriangle(b, a, bottom);
    }
  } else {
    // First come the cap triangles at each pole, reaching one band down to polar step and 180 −
    // step.
    for (int i = 0; i < n; ++i) {
      TSurface& s = RoomFor(*mesh, current, 6);
      const int top = Vertex(s, 0, 1, 0, u - du / 2.0f, 0);
      const int bottom = Vertex(s, 0, -1, 0, u - du / 2.0f, 1);
      const int a1 = SphereVertex(s, step, az, u, dv);
      const int a2 = SphereVertex(s, 180.0f - step, az, u, 1.0f - dv);
      az = WrapAzimuth(az + step);
      u -= du;
      const int b1 = SphereVertex(s, step, az, u, dv);
      const int b2 = SphereVertex(s, 180.0f - step, az, u, 1.0f - dv);
      s.AddTriangle(top, a1, b1);
      s.AddTriangle(b2, a2, bottom);
    }
    u = 1.0f;
    az = 90.0f;
    // Then come bands k = 1..segments − 2 between the caps, two triangles per band and division;
    // with 3 segments only k = 1 runs, from polar 60 to 120.
    for (int i = 0; i < n; ++i) {
      const float u2 = u - du;
      const float az2 = az + step;
      TSurface& s = RoomFor(*mesh, current, 4 * (segments - 2));
      for (int k = 1; k <= segments - 2; ++k) {
        const float v = static_cast<float>(k) * dv;
        const float t1 = static_cast<float>(k) * step;
        const float t2 = static_cast<float>(k + 1) * step;
        const int p1 = SphereVertex(s, t1, az, u, v);
        const int p2 = SphereVertex(s, t2, az, u, v + dv);
        const int q1 = SphereVertex(s, t1, az2, u2, v);
        const int q2 = SphereVertex(s, t2, az2, u2, v + dv);
        s.AddTriangle(q1, p1, p2);
        s.AddTriangle(q2, q1, p2);
      }
      u = u2;
      az = az2;
    }
  }
  mesh->UpdateNormals();
  return mesh;
}

std::shared_ptr<TMesh> TMesh::CreateCylinder(int segments, int solid, const std::shared_ptr<TEntity>& parent) {
  // Fewer than 3 or more than 100 segments give nullptr.
  if (segments < 3 || segments > 100) return nullptr;
  auto mesh = CreateMesh(parent);
  auto& side = *mesh->CreateSurface(nullptr);
  const float step = 360.0f / static_cast<float>(segments);
  const float du = 1.0f / static_cast<float>(segments);
  if (solid == 1) {
    auto& cap = *mesh->CreateSurface(nullptr);
    float az = 90.0f;
    const int t0 = CapVertex(cap, az, 1.0f);
    const int b0 = CapVertex(cap, az, -1.0f);
    az += step;
    int t_prev = CapVertex(cap, az, 1.0f);
    int b_prev = CapVertex(cap, az, -1.0f);
    // Each cap is a fan from the vertex at azimuth 90, with segments − 2 triangles; the bottom
    // triangles list their vertices in the reverse order of the top ones.
    for (int i = 1; i <= segments - 2; ++i) {
      az += step;
      const int t = CapVertex(cap, az, 1.0f);
      const int b = CapVertex(cap, az, -1.0f);
      cap.AddTriangle(t0, t_prev, t);
      cap.AddTriangle(b, b_prev, b0);
      t_prev = t;
      b_prev = b;
    }
  }
  // Each ring has segments + 1 vertices: the last sits where the first does (azimuth 90 + 360) but
  // with u 0 instead of 1, so the texture does not wrap back across the last division.
  for (int k = 0; k <= segments; ++k) {
    RingVertex(side, 90.0f + static_cast<float>(k) * step, 1.0f, 1.0f - static_cast<float>(k) * du, 0.0f);
  }
  for (int k = 0; k <= segments; ++k) {
    RingVertex(side, 90.0f + static_cast<float>(k) * step, -1.0f, 1.0f - static_cast<float>(k) * du, 1.0f);
  }
  // The caps went to their own surface, so the top ring holds side indices 0..segments and the
  // bottom ring starts at segments + 1; with 3 segments, l = 1 makes (1, 0, 4) and (5, 1, 4).
  const int bottom = segments + 1;
  for (int l = 1; l <= segments; ++l) {
    side.AddTriangle(l, l - 1, bottom + l - 1);
    side.AddTriangle(bottom + l, l, bottom + l - 1);
  }
  mesh->UpdateNormals();
  return mesh;
}

std::shared_ptr<TMesh> TMesh::CreateCone(int segments, int solid, const std::shared_ptr<TEntity>& parent) {
  if (segments < 3 || segments > 100) return nullptr;
  auto mesh = CreateMesh(parent);
  auto& side = *mesh->CreateSurface(nullptr);
  TSurface* cap = solid == 1 ? mesh->CreateSurface(nullptr).get() : nullptr;
  const float step = 360.0f / static_cast<float>(segments);
  const float du = 1.0f / static_cast<float>(segments);
  float u = 1.0f;
  float az = 90.0f;
  // Each division gets its own tip at the middle of its u span, while base vertices are shared
  // with the next division through base_prev.
  int tip = Vertex(side, 0, 1, 0, u - du / 2.0f, 0);
  int base_prev = RingVertex(side, az, -1.0f, u, 1.0f);
  int cap0 = 0, cap_prev = 0;
  if (cap) cap0 = cap_prev = CapVertex(*cap, az, -1.0f);
  az += step;
  int base = RingVertex(side, az, -1.0f, u - du, 1.0f);
  if (cap) cap_prev = CapVertex(*cap, az, -1.0f);
  // The first division is built before the loop and the loop adds the other segments − 1, so the
  // base ends at azimuth 90 + 360 with u 0.
  side.AddTriangle(base, tip, base_prev);
  base_prev = base;
  int cap_before = cap0;
  for (int i = 1; i <= segments - 1; ++i) {
    u -= du;
    tip = Vertex(side, 0, 1, 0, u - du / 2.0f, 0);
    az += step;
    base = RingVertex(side, az, -1.0f, u - du, 1.0f);
    side.AddTriangle(base, tip, base_prev);
    if (cap) {
      cap_before = cap_prev;
      cap_prev = CapVertex(*cap, az, -1.0f);
      // The cap is a fan from cap0, in the same reversed order as the cylinder's bottom.
      cap->AddTriangle(cap_prev, cap_before, cap0);
    }
    base_prev = base;
  }
  mesh->UpdateNormals();
  return mesh;
}
