// The kit's two sweep entry points: the collision pass's hit test (the mover is
// a ColInfo, squashed in y) and picking's test (a line with a radius). Both run
// the tested entity's method (1 sphere, 2 polygons, 3 box) and publish the hit.
#pragma once

#include <cstdint>

#include "engine/collision/col_info.h"
#include "engine/collision/col_records.h"
#include "engine/collision/mesh_collider.h"

constexpr int32_t kColMethodSphere = 1;
constexpr int32_t kColMethodPolygons = 2;
constexpr int32_t kColMethodBox = 3;

// Runs the method's test of the line against the entity at the transform.
// Returns 1 when it updated the hit. A sphere or box hit resets the hit's
// surface and triangle to 0, so they never name a triangle of an earlier mesh.
int32_t col_collide_by_method(const ColLine& line, float radius, const ColTransform& transform,
                              const MeshCollider* collider, int32_t method, ColHit& hit, const ColInfo& info);

// Sweeps the info's sphere along its sweep in the y-scaled space; on a hit no
// later than the held one, updates the hit, publishes normal, time, surface and
// triangle, and returns 1.
int32_t col_hit_test(const ColInfo* info, ColHit* hit, const ColTransform* transform, const MeshCollider* collider,
                     int32_t method);

// Sweeps a sphere of the radius along the line (the info gives only the target
// sphere and box); on a hit also publishes the contact position.
int32_t col_pick_test(const ColInfo* info, const ColLine* line, float radius, ColHit* hit,
                      const ColTransform* transform, const MeshCollider* collider, int32_t method);
