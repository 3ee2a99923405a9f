// Building, querying and freeing mesh colliders (see mesh_collider.h).
#include "engine/collision/mesh_collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/collision/col_box.h"
#include "engine/collision/col_math.h"
#include "engine/collision/col_scratch.h"
#include "engine/collision/swept_tests.h"
#include "platform/core/program_error.h"

namespace {
// The float nearest one third. The centre it yields only serves as a sort key for the split, so
// its rounding affects only ordering.
constexpr float kThird = 0.33333334f;
// Relative padding of the segment-against-box test under a transform without
// scale, far above the rounding of the local segment, so that it never drops a
// box the sweep touches. Transforms that scale axes unevenly invert less
// exactly and get padding in proportion.
constexpr float kSegmentSlack = 1e-5f;

// A NaN coordinate would break the ordering the split sorts by; such centres
// go after every real one instead.
float SortKey(float coordinate) {
  return std::isnan(coordinate) ? std::numeric_limits<float>::infinity() : coordinate;
}

ColVector CentreOf(const std::vector<ColVector>& vertices, const ColTriangle& t) {
  const ColVector c = (vertices[t.v0] + vertices[t.v1] + vertices[t.v2]) * kThird;
  return {SortKey(c.x), SortKey(c.y), SortKey(c.z)};
}

float Axis(const ColVector& v, int32_t axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The count is held as int64 so that a size beyond int32 range is not truncated. Any out-of-range
// corner calls ProgramError; an empty triangle list passes.
void CheckVertexNumbers(const std::vector<ColVector>& vertices, const std::vector<ColTriangle>& triangles) {
  const auto count = static_cast<int64_t>(vertices.size());
  for (const ColTriangle& t : triangles) {
    for (const int32_t v : {t.v0, t.v1, t.v2}) {
      if (v < 0 || v >= count) ProgramError("Collision kit: triangle vertex number out of range");
    }
  }
}

// The swept sphere's world box: origin to end on each axis, widened by the radius.
ColBox SweptBox(const ColLine& line, float radius) {
  // Example: origin (0, 0, 0), direction (4, -2, 0) and radius 1 give min (-1, -3, -1) and max (5,
  // 1, 1).
  const ColVector end = line.origin + line.direction;
  ColBox box;
  box.min = {std::min(line.origin.x, end.x) - radius, std::min(line.origin.y, end.y) - radius,
             std::min(line.origin.z, end.z) - radius};
  box.max = {std::max(line.origin.x, end.x) + radius, std::max(line.origin.y, end.y) + radius,
             std::max(line.origin.z, end.z) + radius};
  return box;
}

// Slab test of the padded segment against the box, over times 0 to 1.
bool SegmentMeetsBox(const ColTreeQuery& query, const ColBox& box) {
  float enter = 0.0f;
  float leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = Axis(query.origin, axis);
    const float d = Axis(query.direction, axis);
    const float reach = Axis(query.reach, axis);
    const float min = Axis(box.min, axis);
    const float max = Axis(box.max, axis);
    // The slab is widened by the sphere's reach on this axis, plus slack scaled by the magnitudes
    // involved, so rounding in the local segment cannot push out a box the sweep touches.
    const float pad = reach + query.slack * (std::fabs(min) + std::fabs(max) + std::fabs(o) + std::fabs(d) + reach);
    const float lo = min - pad;
    const float hi = max + pad;
    // With no motion on this axis, the segment lies inside the slab for all times or for none.
    if (d == 0.0f) {
      if (o < lo || o > hi) return false;
      continue;
    }
    // Example: o 0, d 10 and a slab from 2 to 4 give times 0.2 to 0.4. A NaN time fails both
    // comparisons below, so it narrows nothing.
    float t0 = (lo - o) / d;
    float t1 = (hi - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0;
    if (t1 < leave) leave = t1;
    if (enter > leave) return false;
  }
  return true;
}

// Square root of the sum of squares of all nine entries, which is sqrt(3) for any rotation.
float FrobeniusNorm(const ColMatrix& m) {
  return std::sqrt(col_dot(m.i, m.i) + col_dot(m.j, m.j) + col_dot(m.k, m.k));
}

ColVector ColumnLengths(const ColMatrix& m) {
  return {col_length({m.i.x, m.j.x, m.k.x}), col_length({m.i.y, m.j.y, m.k.y}), col_length({m.i.z, m.j.z, m.k.z})};
}
}  // namespace

// The box overlap runs first as the cheaper filter; the slab test runs only for boxes that pass
// it.
bool col_tree_query_meets(const ColTreeQuery& query, const ColBox& box) {
  return col_boxes_overlap(box, query.box) && SegmentMeetsBox(query, box);
}

// The caller owns the result and releases it with col_collider_free.
MeshCollider* col_collider_build(const ColMeshInfo* info) {
  col_require(info, "mesh info");
  auto* collider = new MeshCollider;
  col_collider_init(*collider, info->vertices, info->triangles);
  return collider;
}

void col_collider_init(MeshCollider& collider, const std::vector<ColVector>& vertices,
                       const std::vector<ColTriangle>& triangles) {
  CheckVertexNumbers(vertices, triangles);
  collider.vertices = vertices;
  collider.triangles = triangles;
  // leaves must be emptied first, because col_tree_make_leaf appends to it and a reused collider
  // would otherwise keep pointers into its old tree.
  collider.leaves.clear();
  // The centres live in shared scratch indexed by triangle number. They must be filled before
  // col_tree_build_node, whose sort reads them, and the next build overwrites them.
  std::vector<ColVector>& centres = col_tri_centres();
  centres.clear();
  centres.reserve(triangles.size());
  for (const ColTriangle& t : collider.triangles) centres.push_back(CentreOf(collider.vertices, t));
  std::vector<int32_t> start(triangles.size());
  std::iota(start.begin(), start.end(), 0);
  // Assigning root releases any previous tree. With no triangles the root is a leaf holding none,
  // which col_tree_query_node treats as a childless inner node, so queries find nothing.
  collider.root = col_tree_build_node(collider, start);
}

// Lists of kColLeafTriangles or fewer become leaves, so every split has at least 17 triangles and
// both halves are non-empty. Example: 40 triangles split 20/20, and each 20 splits 10/10 into
// leaves.
std::unique_ptr<ColNode> col_tree_build_node(MeshCollider& collider, std::span<int32_t> list) {
  if (list.size() <= static_cast<size_t>(kColLeafTriangles)) return col_tree_make_leaf(collider, list);
  auto node = std::make_unique<ColNode>();
  node->box = col_triangles_box(collider, list);
  const int32_t axis = col_split_axis(node->box);
  const std::vector<ColVector>& centres = col_tri_centres();
  std::stable_sort(list.begin(), list.end(),
                   [&](int32_t a, int32_t b) { return Axis(centres[a], axis) < Axis(centres[b], axis); });
  // Median by count: the left child gets the lower half along the axis, and the right child gets
  // the rest, including the extra triangle when the count is odd.
  const size_t half = list.size() / 2;
  node->left = col_tree_build_node(collider, list.first(half));
  node->right = col_tree_build_node(collider, list.subspan(half));
  return node;
}

std::unique_ptr<ColNode> col_tree_make_leaf(MeshCollider& collider, std::span<const int32_t> list) {
  auto leaf = std::make_unique<ColNode>();
  leaf->box = col_triangles_box(collider, list);
  leaf->triangles.assign(list.begin(), list.end());
  // Leaves are recorded as they are created. The pointers stay valid only while root owns the
  // tree.
  collider.leaves.push_back(leaf.get());
  return leaf;
}

ColBox col_triangles_box(const MeshCollider& collider, std::span<const int32_t> list) {
  ColBox box;
  for (const int32_t n : list) {
    const ColTriangle& t = collider.triangles[n];
    col_box_extend(box, collider.vertices[t.v0]);
    col_box_extend(box, collider.vertices[t.v1]);
    col_box_extend(box, collider.vertices[t.v2]);
  }
  return box;
}

// Examples: extent (2, 2, 1) gives 1, (3, 1, 3) gives 2, and (5, 1, 1) gives 0.
int32_t col_split_axis(const ColBox& box) {
  const ColVector extent = box.max - box.min;
  float longest = extent.x;
  if (extent.y > longest) longest = extent.y;
  if (extent.z > longest) longest = extent.z;
  if (extent.y == longest) return 1;
  if (extent.z == longest) return 2;
  return 0;
}

int32_t col_tree_query(const MeshCollider* collider, const ColLine& line, float radius, const ColTransform& transform,
                       ColHit& hit) {
  if (!collider || !collider->root) return 0;
  // The inverse lives in ring scratch and stays valid only until the ring hands that slot out
  // again.
  ColTransform& inverse = col_transform_ring_take();
  if (!col_matrix_inverse(transform.matrix, inverse.matrix)) return 0;
  // Inverting p -> M p + t gives p -> M^-1 p - M^-1 t.
  inverse.translation = col_transform_direction(inverse.matrix, -transform.translation);
  ColTreeQuery query;
  query.box = col_box_transformed(SweptBox(line, radius), inverse);
  if (col_box_has_nan(query.box)) return 0;
  query.origin = col_transform_point(inverse, line.origin);
  // The end point is mapped and the origin subtracted, so the inverse's translation cancels out of
  // the direction.
  query.direction = col_transform_point(inverse, line.origin + line.direction) - query.origin;
  // A world sphere maps to an ellipsoid whose half-extent along local axis a
  // is the radius times the length of column a of the inverse.
  query.reach = ColumnLengths(inverse.matrix) * std::fabs(radius);
  // The condition number's estimate is 3 for any rotation.
  const float condition = FrobeniusNorm(transform.matrix) * FrobeniusNorm(inverse.matrix) / 3.0f;
  // Example: a uniform scale of 2 gives norms 2 sqrt(3) and sqrt(3)/2, so condition 1; scaling x
  // alone by 4 gives about 2.03. A non-finite estimate widens the segment test by a huge factor
  // instead.
  query.slack = kSegmentSlack * (std::isfinite(condition) ? std::max(condition, 1.0f) : 1e30f);
  return col_tree_query_node(*collider, query, line, radius, transform, hit, *collider->root);
}

// Both children are visited even after a hit, because a later triangle may be struck earlier along
// the sweep; col_triangle_collide only replaces a hit with one no later than it.
int32_t col_tree_query_node(const MeshCollider& collider, const ColTreeQuery& query, const ColLine& line, float radius,
                            const ColTransform& transform, ColHit& hit, const ColNode& node) {
  if (!col_tree_query_meets(query, node.box)) return 0;
  // Leaves are told apart by holding triangles. A leaf holding none takes this branch and, having
  // no children, returns 0.
  if (node.triangles.empty()) {
    int32_t result = 0;
    if (node.left) result = col_tree_query_node(collider, query, line, radius, transform, hit, *node.left);
    if (node.right) result |= col_tree_query_node(collider, query, line, radius, transform, hit, *node.right);
    return result;
  }
  int32_t result = 0;
  for (const int32_t n : node.triangles) {
    const ColTriangle& t = collider.triangles[n];
    const ColVector& a = collider.vertices[t.v0];
    const ColVector& b = collider.vertices[t.v1];
    const ColVector& c = collider.vertices[t.v2];
    ColBox own;
    col_box_extend(own, a);
    col_box_extend(own, b);
    col_box_extend(own, c);
    // Each triangle's own local box goes through the same filter before the costlier swept test,
    // which runs in world space on transformed vertices.
    if (!col_tree_query_meets(query, own)) continue;
    if (col_triangle_collide(hit, line, radius, col_transform_point(transform, a), col_transform_point(transform, b),
                             col_transform_point(transform, c))) {
      // These are set only when this triangle replaced the held hit, so they name the triangle
      // behind that hit.
      hit.surface = t.surface;
      hit.triangle = t.index;
      result = 1;
    }
  }
  return result;
}

// Deleting the collider frees its tree through the unique_ptrs; deleting null does nothing.
void col_collider_free(MeshCollider* collider) {
  delete collider;
}
