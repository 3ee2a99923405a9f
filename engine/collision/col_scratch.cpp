// Scratch rings and the build's centre list (see col_scratch.h).
#include "engine/collision/col_scratch.h"

#include <array>

namespace {
std::array<ColMatrix, kColRingSlots> matrix_ring;
std::array<ColTransform, kColRingSlots> transform_ring;
// Unsigned so that the count wraps cleanly in a long run: 2^32 is a multiple of
// 64, so the slot sequence carries on unbroken, where a signed count would go
// negative and index before the ring.
uint32_t matrix_counter = 0;
uint32_t transform_counter = 0;
std::vector<ColVector> tri_centres;

uint32_t SlotOf(uint32_t counter) {
  return counter % static_cast<uint32_t>(kColRingSlots);
}
}  // namespace

void col_scratch_init() {
  matrix_ring.fill(ColMatrix{});
  transform_ring.fill(ColTransform{});
  matrix_counter = 0;
  transform_counter = 0;
}

ColMatrix& col_matrix_ring_take() {
  return matrix_ring[SlotOf(matrix_counter++)];
}

ColTransform& col_transform_ring_take() {
  return transform_ring[SlotOf(transform_counter++)];
}

int32_t col_matrix_ring_next() {
  return static_cast<int32_t>(SlotOf(matrix_counter));
}

int32_t col_transform_ring_next() {
  return static_cast<int32_t>(SlotOf(transform_counter));
}

std::vector<ColVector>& col_tri_centres() {
  return tri_centres;
}
