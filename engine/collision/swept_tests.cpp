// The swept-sphere tests against spheres, triangles, edges and boxes (see
// swept_tests.h). All arithmetic is float32 in the order written.
#include "engine/collision/swept_tests.h"

#include <cmath>

#include "engine/collision/col_box.h"
#include "engine/collision/col_math.h"
#include "engine/collision/col_scratch.h"

// Each row gives the four col_box_corner numbers of one face, in the order its edges run.
// col_box_collide takes the face normal from the first three, and col_box_triangles_collide splits
// each row into two triangles.
const int32_t kColBoxFaces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};

namespace {
// The smaller root of A t^2 + B t + C = 0, or false when there is none.
bool SmallerRoot(float a, float b, float c, float& t) {
  // a must be non-zero, which each caller checks beforehand. Example: a 1, b -6 and c 5 give roots
  // 1 and 5, so t is 1.
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  const float t1 = (-b - root) / (2.0f * a);
  const float t2 = (-b + root) / (2.0f * a);
  t = t1 < t2 ? t1 : t2;
  return true;
}

// Inward normal of the plane through a, b and a + n, n being the face normal.
bool EdgePlane(const ColVector& a, const ColVector& b, const ColVector& n, ColVector& m) {
  // The plane holds the edge and stands at right angles to the face. It returns false when the
  // cross product has no direction to normalise.
  const ColVector lifted = a + n;
  m = col_cross(b - lifted, a - lifted);
  return col_try_normalize(m);
}
}  // namespace

int32_t col_hit_update(ColHit& hit, const ColLine& line, float t, const ColVector& n) {
  // Three gates: the time is no later than the held one (NaN fails), the normal faces against the
  // motion, and the contact lies at most kColBehindStart behind the origin along n, which lets a
  // slightly negative time through.
  if (!(hit.time >= t)) return 0;
  if (!(col_dot(n, line.direction) < 0.0f)) return 0;
  const ColVector contact = line.origin + line.direction * t;
  if (!(col_dot(n, line.origin) - col_dot(n, contact) >= -kColBehindStart)) return 0;
  hit.time = t;
  hit.normal = n;
  return 1;
}

int32_t col_sphere_collide(ColHit& hit, const ColLine& line, float r, const ColVector& centre, float target_radius) {
  // Solves |v + d t| = r + target_radius: at the smaller root, the moving centre touches the
  // target sphere grown by r.
  const ColVector v = line.origin - centre;
  const ColVector& d = line.direction;
  const float a = col_dot(d, d);
  if (a == 0.0f) return 0;
  const float b = 2.0f * col_dot(d, v);
  const float reach = r + target_radius;
  float t = 0.0f;
  if (!SmallerRoot(a, b, col_dot(v, v) - reach * reach, t)) return 0;
  if (hit.time < t) return 0;
  // The normal runs from the target's centre to the mover's centre at contact.
  ColVector n = v + d * t;
  if (!col_try_normalize(n)) return 0;
  return col_hit_update(hit, line, t, n);
}

int32_t col_triangle_collide(ColHit& hit, const ColLine& line, float r, const ColVector& p0, const ColVector& p1,
                             const ColVector& p2) {
  ColVector n = col_cross(p1 - p0, p2 - p0);
  if (!col_try_normalize(n)) return 0;
  const float u = col_dot(n, line.direction);
  if (!(u < 0.0f)) return 0;
  // The time at which the centre comes within r of the plane. Example: starting 5 above the plane
  // with r 1 and u -2 gives t = (1 - 5) / -2 = 2.
  const float t = (r - (col_dot(n, line.origin) - col_dot(n, p0))) / u;
  if (hit.time < t) return 0;
  ColVector m01, m12, m20;
  if (!EdgePlane(p0, p1, n, m01) || !EdgePlane(p1, p2, n, m12) || !EdgePlane(p2, p0, n, m20)) return 0;
  const ColVector x = line.origin + line.direction * t;
  // If the centre at that time lies inside all three edge planes, the face itself is the contact.
  if (col_dot(m01, x - p0) >= 0.0f && col_dot(m12, x - p1) >= 0.0f && col_dot(m20, x - p2) >= 0.0f) {
    return col_hit_update(hit, line, t, n);
  }
  // Otherwise only an edge or corner can be touched. All three edges are tried, and each may
  // update the hit to an earlier time.
  if (!(r > 0.0f)) return 0;
  int32_t result = col_edge_collide(p0, p1, n, m01, line, r, hit);
  result |= col_edge_collide(p1, p2, n, m12, line, r, hit);
  result |= col_edge_collide(p2, p0, n, m20, line, r, hit);
  return result;
}

int32_t col_edge_collide(const ColVector& a, const ColVector& b, const ColVector& n, const ColVector& m,
                         const ColLine& line, float r, ColHit& hit) {
  // The edge's frame: x across the edge into the face, y along it, z the normal.
  ColMatrix& frame = col_matrix_ring_take();
  // m and n are unit vectors, perpendicular to each other and to the edge, so the frame is
  // orthonormal and local() is a rotation about a.
  frame.i = m;
  frame.j = b - a;
  if (!col_try_normalize(frame.j)) return 0;
  frame.k = n;
  const auto local = [&](const ColVector& p) {
    const ColVector q = p - a;
    return ColVector{col_dot(q, frame.i), col_dot(q, frame.j), col_dot(q, frame.k)};
  };
  const ColVector p = local(line.origin);
  const ColVector d = local(line.origin + line.direction) - p;

  // The infinite cylinder of radius r around the edge's y axis, so only x and z count.
  const float a_cyl = d.x * d.x + d.z * d.z;
  if (a_cyl == 0.0f) return 0;  // moving along the edge
  float t = 0.0f;
  if (!SmallerRoot(a_cyl, 2.0f * (p.x * d.x + p.z * d.z), p.x * p.x + p.z * p.z - r * r, t)) return 0;
  if (hit.time < t) return 0;
  const float along = p.y + d.y * t;
  if (along > col_length(b - a)) return 0;  // the next edge covers its start corner

  ColVector local_normal{p.x + d.x * t, 0.0f, p.z + d.z * t};
  // A negative along means the contact falls before corner a. That case is handled by a sphere of
  // radius r centred on a, the local origin.
  if (along < 0.0f) {
    // Before the edge's start: the sphere around corner a.
    const float a_sph = col_dot(d, d);
    if (a_sph == 0.0f) return 0;
    if (!SmallerRoot(a_sph, 2.0f * col_dot(p, d), col_dot(p, p) - r * r, t)) return 0;
    if (hit.time < t) return 0;
    local_normal = p + d * t;
  }
  // Rotates the local normal back into world space along the frame's axes.
  ColVector world = frame.i * local_normal.x + frame.j * local_normal.y + frame.k * local_normal.z;
  if (!col_try_normalize(world)) return 0;
  return col_hit_update(hit, line, t, world);
}

int32_t col_box_collide(ColHit& hit, const ColLine& line, float r, const ColBox& box) {
  int32_t result = 0;
  for (const auto& face : kColBoxFaces) {
    const ColVector c[4] = {col_box_corner(box, face[0]), col_box_corner(box, face[1]), col_box_corner(box, face[2]),
                            col_box_corner(box, face[3])};
    ColVector n = col_cross(c[1] - c[0], c[2] - c[0]);
    // A flat box has faces without area; its other faces cover their edges.
    if (!col_try_normalize(n)) continue;
    const float u = col_dot(n, line.direction);
    if (!(u < 0.0f)) continue;
    const float t = (r - (col_dot(n, line.origin) - col_dot(n, c[0]))) / u;
    if (hit.time < t) return 0;
    ColVector m[4];
    bool planes = true;
    for (int e = 0; e < 4; ++e) planes = planes && EdgePlane(c[e], c[(e + 1) % 4], n, m[e]);
    if (!planes) continue;
    const ColVector x = line.origin + line.direction * t;
    bool inside = true;
    for (int e = 0; e < 4; ++e) inside = inside && col_dot(m[e], x - c[e]) >= 0.0f;
    if (inside) {
      result |= col_hit_update(hit, line, t, n);
    } else if (r > 0.0f) {
      for (int e = 0; e < 4; ++e) result |= col_edge_collide(c[e], c[(e + 1) % 4], n, m[e], line, r, hit);
    }
  }
  return result;
}

int32_t col_box_triangles_collide(ColHit& hit, const ColLine& line, float r, const ColBox& box,
                                  const ColTransform& transform) {
  int32_t result = 0;
  for (const auto& face : kColBoxFaces) {
    ColVector c[4];
    // Each transformed face is split along its c[0] to c[2] diagonal into two triangles, giving 12
    // triangles that may be sheared or unevenly scaled.
    for (int e = 0; e < 4; ++e) c[e] = col_transform_point(transform, col_box_corner(box, face[e]));
    result |= col_triangle_collide(hit, line, r, c[0], c[1], c[2]);
    result |= col_triangle_collide(hit, line, r, c[0], c[2], c[3]);
  }
  return result;
}
