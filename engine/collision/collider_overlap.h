// Mesh against mesh: does any triangle of one collider, moved into the other's
// space, intersect a triangle of the other. Part of the kit's interface; the
// program itself does not call it.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"
#include "engine/collision/mesh_collider.h"

// 1 when a triangle of a, moved by transform (a's local space into b's),
// intersects a triangle of b. Uses static buffers: single-threaded.
int32_t col_collider_overlap(const MeshCollider* a, const MeshCollider* b, const ColTransform* transform);

// 1 when an edge of triangle b crosses triangle a; call both ways round for a
// full intersection test.
int32_t col_tri_tri_test(const ColVector a[3], const ColVector b[3]);
