// The kit's static results: the final position of a move, the contact (picked)
// position, normal and time, and the surface and triangle of the last hit.
// Zero at start-up; each getter returns the value last written.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"

float col_final_x();
float col_final_y();
float col_final_z();
float col_picked_x();
float col_picked_y();
float col_picked_z();
float col_picked_nx();
float col_picked_ny();
float col_picked_nz();
float col_picked_time();
int32_t col_picked_surface();
int32_t col_picked_triangle();

// Writers for the kit's own entry points.
// Contact normal, hit time, surface and triangle, copied from the hit.
void col_publish_hit(const ColHit& hit);
void col_publish_contact(const ColVector& position);
void col_publish_final(const ColVector& position);
