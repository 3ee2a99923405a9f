// What a hit does to a moving ellipsoid: stop at the contact, or slide along
// the contact plane (keeping at most two planes, so it can run along a crease)
// as the next sweep; and where the mover ends once the move is over.
#pragma once

#include <cstdint>

#include "engine/collision/col_info.h"
#include "engine/collision/col_records.h"

constexpr int32_t kColResponseStop = 1;
constexpr int32_t kColResponseSlide = 2;
constexpr int32_t kColResponseSlideFlat = 3;  // slide, its length measured in x and z only

// A move is abandoned (the mover goes back to its start) at this many steps.
constexpr int32_t kColStepLimit = 10;

// Publishes the contact position of the hit, moves the sweep's source up to the
// contact (pushed off the contact plane) and replaces the hit's time with that
// push-off time. Returns 1 when the mover slides on (the info holds the next
// sweep) and 0 when the move is over, stopped or abandoned.
int32_t col_respond(ColInfo* info, ColHit* hit, int32_t response);

// Returns 0 when no response step was taken; else publishes where the mover
// ends, in world units, and returns 1. Unscales the destination's y in place,
// so it is called once per move.
int32_t col_final_position(ColInfo* info);
