// Setting up a swept-ellipsoid move (see col_info.h).
#include "engine/collision/col_info.h"

#include <cmath>

#include "engine/collision/col_math.h"

namespace {
// Multiplies only y, which moves a point into the space where the ellipsoid becomes a sphere of
// radius radii.x.
ColVector ScaleY(const ColVector& v, float y_scale) {
  return {v.x, v.y * y_scale, v.z};
}
}  // namespace

ColInfo* col_info_new(const ColVector* destination, const ColVector* source, const ColVector* radii) {
  col_require(destination, "destination");
  col_require(source, "source");
  col_require(radii, "radii");
  auto* info = new ColInfo;
  info->radii = *radii;
  info->start = *source;
  info->radius = radii->x;
  // Radii (2, 4, 2) give y_scale = 2 * (1 / 4) = 0.5 and inv_y_scale = 2. Equal radii, or a zero
  // radius on either axis, keep the defaults of 1.
  if (radii->x != radii->y && radii->x != 0.0f && radii->y != 0.0f) {
    info->y_scale = radii->x * (1.0f / radii->y);
    info->inv_y_scale = 1.0f / info->y_scale;
  }
  // The other entries keep the identity of ColMatrix's defaults, so this transform scales y alone,
  // by the same factor as the points below.
  info->scale_transform.matrix.j.y = info->y_scale;
  info->destination = ScaleY(*destination, info->y_scale);
  info->source = ScaleY(*source, info->y_scale);
  const ColVector direction = info->destination - info->source;
  // The sweep starts at the scaled source and reaches the scaled destination at time 1.
  // first_direction keeps this first direction after later sweeps replace it.
  info->sweep = ColLine{info->source, direction};
  info->first_direction = direction;
  info->length_left = col_length(direction);
  // Length in x and z only, the budget a flat slide is measured against.
  info->flat_length_left = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  return info;
}

void col_info_set_target(ColInfo* info, float target_radius, float min_x, float min_y, float min_z, float max_x,
                         float max_y, float max_z) {
  col_require(info, "collision info");
  info->target_radius = target_radius;
  info->target_box = ColBox{{min_x, min_y, min_z}, {max_x, max_y, max_z}};
}

void col_info_free(ColInfo* info) {
  delete info;
}
