// The kit's scratch storage: two 64-slot rings of matrices and transforms the
// tests take temporaries from instead of allocating, and the triangle centres
// of a collider build. Shared without locks: no two kit calls may run at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/collision/col_records.h"

constexpr int32_t kColRingSlots = 64;

// Sets every slot to the identity (transforms with zero translation) and both
// counters to 0. The rings already start that way.
void col_scratch_init();

// The next slot, (counter mod 64); the counter then moves on. A slot stays
// intact until 64 further slots of the same ring have been taken.
ColMatrix& col_matrix_ring_take();
ColTransform& col_transform_ring_take();

// Slot number the next take will use.
int32_t col_matrix_ring_next();
int32_t col_transform_ring_next();

// Entry n is the centre of triangle n during a collider build.
std::vector<ColVector>& col_tri_centres();
