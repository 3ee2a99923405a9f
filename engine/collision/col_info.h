// The state of one swept-ellipsoid move: the mover squashed in y into a sphere,
// its current sweep and what is left of it, the response planes kept, and the
// sphere and box of the entity being tested against.
#pragma once

#include <cstdint>

#include "engine/collision/col_records.h"

// A response plane n . p + d = 0.
struct ColPlane {
  ColVector normal;
  float d = 0.0f;
};

struct ColInfo {
  ColVector destination;  // where the mover wants to end, y scaled
  ColVector source;       // start of the current sweep, y scaled
  ColVector radii;        // the ellipsoid's radii, unchanged
  ColVector start;        // the first source, unscaled: the fallback position
  ColTransform scale_transform;
  float radius = 0.0f;       // the swept sphere's radius in scaled space
  float inv_y_scale = 1.0f;  // returns a scaled y to world units
  float y_scale = 1.0f;      // turns the ellipsoid into a sphere
  int32_t plane_count = 0;
  ColPlane planes[2];
  ColLine sweep;
  ColVector first_direction;
  float length_left = 0.0f;
  float flat_length_left = 0.0f;
  int32_t steps = 0;
  float target_radius = 1.0f;
  ColBox target_box{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
};

// A move from source to destination of an ellipsoid with the given radii (the
// engine passes (radius_x, radius_y, radius_x)). y is scaled by radii.x / radii.y
// when the two differ; a zero radius on either axis gets no y scale, since the
// ratio would be infinite or zero and spread NaN through the move.
ColInfo* col_info_new(const ColVector* destination, const ColVector* source, const ColVector* radii);
void col_info_set_target(ColInfo* info, float target_radius, float min_x, float min_y, float min_z, float max_x,
                         float max_y, float max_z);
void col_info_free(ColInfo* info);
