// The hit and pick entry points and the method dispatch (see hit_test.h).
#include "engine/collision/hit_test.h"

#include "engine/collision/col_math.h"
#include "engine/collision/col_results.h"
#include "engine/collision/col_scratch.h"
#include "engine/collision/swept_tests.h"

namespace {
// A sphere or box is no mesh triangle: give the hit back the fresh record's
// numbers rather than those of a triangle hit earlier.
int32_t ClearTriangle(int32_t result, ColHit& hit) {
  if (result) {
    hit.surface = 0;
    hit.triangle = 0;
  }
  return result;
}

// The box in the entity's frame without its scale: the line goes into that
// frame, and the normal found comes back out.
int32_t BoxByRotation(const ColLine& line, float radius, const ColTransform& transform, ColHit& hit,
                      const ColBox& box) {
  ColMatrix rotation;
  if (!col_matrix_rotation(transform.matrix, rotation)) return 0;
  ColTransform& inverse = col_transform_ring_take();
  inverse.matrix = col_matrix_transpose(rotation);
  inverse.translation = col_transform_direction(inverse.matrix, -transform.translation);
  ColLine local;
  local.origin = col_transform_point(inverse, line.origin);
  local.direction = col_transform_point(inverse, line.origin + line.direction) - local.origin;
  if (!col_box_collide(hit, local, radius, box)) return 0;
  hit.normal = col_transform_direction(rotation, hit.normal);
  return 1;
}

// transform followed by the info's y squash.
const ColTransform& Squashed(const ColMatrix& matrix, const ColVector& translation, const ColInfo& info) {
  const ColTransform& scale = info.scale_transform;
  ColTransform& out = col_transform_ring_take();
  out.matrix = col_matrix_multiply(matrix, scale.matrix);
  out.translation = col_transform_direction(scale.matrix, translation) + scale.translation;
  return out;
}

// A box squashed like a non-spherical mover is no longer a box in any frame
// the box test knows, so its 12 face triangles are tested in the squashed space
// as the polygon method tests a mesh. Like the plain box test, it ignores the
// entity's own scale.
int32_t SquashedBox(const ColInfo& info, const ColTransform& transform, ColHit& hit) {
  ColMatrix rotation;
  if (!col_matrix_rotation(transform.matrix, rotation)) return 0;
  const ColTransform& squashed = Squashed(rotation, transform.translation, info);
  return ClearTriangle(col_box_triangles_collide(hit, info.sweep, info.radius, info.target_box, squashed), hit);
}
}  // namespace

int32_t col_collide_by_method(const ColLine& line, float radius, const ColTransform& transform,
                              const MeshCollider* collider, int32_t method, ColHit& hit, const ColInfo& info) {
  switch (method) {
    case kColMethodSphere:
      return ClearTriangle(col_sphere_collide(hit, line, radius, transform.translation, info.target_radius), hit);
    case kColMethodPolygons:
      return col_tree_query(collider, line, radius, transform, hit);
    case kColMethodBox:
      return ClearTriangle(BoxByRotation(line, radius, transform, hit, info.target_box), hit);
    default:
      return 0;
  }
}

int32_t col_hit_test(const ColInfo* info, ColHit* hit, const ColTransform* transform, const MeshCollider* collider,
                     int32_t method) {
  col_require(info, "collision info");
  col_require(hit, "hit");
  col_require(transform, "transform");
  int32_t result = 0;
  if (info->y_scale == 1.0f) {
    result = col_collide_by_method(info->sweep, info->radius, *transform, collider, method, *hit, *info);
  } else if (method == kColMethodBox) {
    result = SquashedBox(*info, *transform, *hit);
  } else {
    const ColTransform& squashed = Squashed(transform->matrix, transform->translation, *info);
    result = col_collide_by_method(info->sweep, info->radius, squashed, collider, method, *hit, *info);
  }
  if (!result) return 0;
  col_publish_hit(*hit);
  return 1;
}

int32_t col_pick_test(const ColInfo* info, const ColLine* line, float radius, ColHit* hit,
                      const ColTransform* transform, const MeshCollider* collider, int32_t method) {
  col_require(info, "collision info");
  col_require(line, "line");
  col_require(hit, "hit");
  col_require(transform, "transform");
  if (!col_collide_by_method(*line, radius, *transform, collider, method, *hit, *info)) return 0;
  col_publish_hit(*hit);
  col_publish_contact(line->origin + line->direction * hit->time - hit->normal * radius);
  return 1;
}
