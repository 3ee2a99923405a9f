// Axis-aligned boxes of the collision kit: widening by points, the 8 corners
// and the overlap rule (touching counts).
#pragma once

#include "engine/collision/col_records.h"

// Lowers the minimum and raises the maximum to take in p.
void col_box_extend(ColBox& box, const ColVector& p);

// Corner c takes max x when c has bit 1, max y with bit 2, max z with bit 4,
// and the minimum otherwise.
ColVector col_box_corner(const ColBox& box, int32_t c);

// True when on each axis the smaller maximum is at least the larger minimum.
// A box with a NaN coordinate overlaps nothing, so a query under a singular
// transform finds nothing instead of everything.
bool col_boxes_overlap(const ColBox& a, const ColBox& b);

bool col_box_has_nan(const ColBox& box);

// The bounding box of the 8 corners of box mapped through t.
ColBox col_box_transformed(const ColBox& box, const ColTransform& t);
