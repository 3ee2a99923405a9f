// Segment against triangle: does the segment p -> q cross triangle a, b, c
// from its front, and where. Part of the kit's interface; the program itself
// does not call it.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"

// Returns 1 when the segment crosses the triangle from the side (b - a) x
// (c - a) points to, with t the fraction along the segment and u, v, w the
// barycentric weights of a, b and c at the crossing. On 0 the outputs hold no
// meaningful values.
int32_t col_segment_triangle(const ColVector& p, const ColVector& q, const ColVector& a, const ColVector& b,
                             const ColVector& c, float& u, float& v, float& w, float& t);
