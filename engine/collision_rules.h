// The collision rules: which collision type moves against which, by what test
// (sphere, polygons, box) and with what response (stop, slide, flat slide).
// At most one rule per pair of types, kept in the order first added.
#pragma once

#include <cstdint>

#include "platform/core/object_list.h"

struct TCollisionPair {
  int32_t src_type = 0;    // collision type of the moving entities
  int32_t des_type = 0;    // collision type of the entities they collide with
  int32_t col_method = 0;  // 1 sphere, 2 polygons, 3 box
  int32_t response = 0;    // 1 stop, 2 slide, 3 slide limited by the horizontal move
};

extern TList<TCollisionPair> collision_pair_list;
