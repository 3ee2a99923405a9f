// The kit's static results and their getters (see col_results.h).
#include "engine/collision/col_results.h"

namespace {
// File-scope state shared by every move. ColVector's defaults and the explicit zeros give the
// start-up values of zero.
ColVector final_position;
ColVector contact_position;
ColVector contact_normal;
float hit_time = 0.0f;
int32_t hit_surface = 0;
int32_t hit_triangle = 0;
}  // namespace

// Getters do no checking: each returns whatever was last published, even from an earlier move.
float col_final_x() {
  return final_position.x;
}
float col_final_y() {
  return final_position.y;
}
float col_final_z() {
  return final_position.z;
}
float col_picked_x() {
  return contact_position.x;
}
float col_picked_y() {
  return contact_position.y;
}
float col_picked_z() {
  return contact_position.z;
}
float col_picked_nx() {
  return contact_normal.x;
}
float col_picked_ny() {
  return contact_normal.y;
}
float col_picked_nz() {
  return contact_normal.z;
}
float col_picked_time() {
  return hit_time;
}
int32_t col_picked_surface() {
  return hit_surface;
}
int32_t col_picked_triangle() {
  return hit_triangle;
}

// The contact position is not written here. col_publish_contact sets it separately, so position
// and normal can come from different calls.
void col_publish_hit(const ColHit& hit) {
  contact_normal = hit.normal;
  hit_time = hit.time;
  hit_surface = hit.surface;
  hit_triangle = hit.triangle;
}

void col_publish_contact(const ColVector& position) {
  contact_position = position;
}

// col_final_position writes this once per move, in world units.
void col_publish_final(const ColVector& position) {
  final_position = position;
}
