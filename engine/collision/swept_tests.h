// Continuous collision tests: a sphere moving along a line (time 0 to 1) meets
// a sphere, a triangle (face, edge or corner) or a box. All accept contacts by
// one rule, so a ColHit carried through many tests ends with the earliest.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"

// A contact ahead of the start counts even when the start lies this far
// behind it along the normal.
constexpr float kColBehindStart = 0.001f;

// Corner numbers of the box's 6 faces (bit 1 max x, bit 2 max y, bit 4 max z),
// wound so that (c1 - c0) x (c2 - c0) points out: -z, +x, +z, -x, +y, -y.
extern const int32_t kColBoxFaces[6][4];

// Accepts the contact at time t with unit normal n when t is no later than the
// held one, n faces the motion, and the start is at most kColBehindStart behind
// the contact along n. Sets time and normal only; returns 1 when accepted.
int32_t col_hit_update(ColHit& hit, const ColLine& line, float t, const ColVector& n);

int32_t col_sphere_collide(ColHit& hit, const ColLine& line, float r, const ColVector& centre, float target_radius);

// One-sided: only a motion towards the triangle's front ((p1 - p0) x (p2 - p0))
// is stopped. Edges and corners are tested only for r > 0.
int32_t col_triangle_collide(ColHit& hit, const ColLine& line, float r, const ColVector& p0, const ColVector& p1,
                             const ColVector& p2);

// The capsule-like test of edge a->b of a face with unit normal n, m being the
// edge plane's inward normal; it covers the sphere around a, not around b.
int32_t col_edge_collide(const ColVector& a, const ColVector& b, const ColVector& n, const ColVector& m,
                         const ColLine& line, float r, ColHit& hit);

// The box's faces in table order; ends with 0 at once when a facing face's
// plane is reached later than the held hit.
int32_t col_box_collide(ColHit& hit, const ColLine& line, float r, const ColBox& box);

// The box as 12 triangles (two per face) mapped through the transform, tested
// like a mesh: used where the box must be squashed with a non-spherical mover.
int32_t col_box_triangles_collide(ColHit& hit, const ColLine& line, float r, const ColBox& box,
                                  const ColTransform& transform);
