// Mesh against mesh overlap (see collider_overlap.h).
#include "engine/collision/collider_overlap.h"

#include "engine/collision/col_box.h"
#include "engine/collision/col_math.h"

namespace {
struct Triangle {
  ColVector p[3];
};

// A leaf never holds more than kColLeafTriangles, so one leaf's triangles fit.
Triangle leaf_buffer[kColLeafTriangles];
// Holds the one triangle of b under test. LeafAgainstLeaf refills it for each triangle of leaf_b,
// so a single slot is enough.
Triangle single_buffer[1];

// Copies the three vertex positions of triangle n. n must index collider.triangles, and its vertex
// numbers must index collider.vertices.
void TriangleOf(const MeshCollider& collider, int32_t n, Triangle& out) {
  const ColTriangle& t = collider.triangles[n];
  out.p[0] = collider.vertices[t.v0];
  out.p[1] = collider.vertices[t.v1];
  out.p[2] = collider.vertices[t.v2];
}

// Maps leaf a's triangles through the transform into the leaf buffer.
void PrepareLeaf(const MeshCollider& collider, const ColNode& leaf, const ColTransform& transform) {
  for (size_t i = 0; i < leaf.triangles.size(); ++i) {
    TriangleOf(collider, leaf.triangles[i], leaf_buffer[i]);
    // Only a's triangles are moved. b's triangles stay in b's own space, which is the space the
    // transform takes a into.
    for (ColVector& p : leaf_buffer[i].p) p = col_transform_point(transform, p);
  }
}

// leaf_a's triangles must already be in leaf_buffer from PrepareLeaf; only leaf_a's triangle count
// is read here. The search stops at the first intersecting pair.
bool LeafAgainstLeaf(const MeshCollider& b, const ColNode& leaf_a, const ColNode& leaf_b) {
  for (const int32_t n : leaf_b.triangles) {
    TriangleOf(b, n, single_buffer[0]);
    for (size_t i = 0; i < leaf_a.triangles.size(); ++i) {
      // col_tri_tri_test only checks the second triangle's edges against the first triangle. Both
      // orders are needed to catch a crossing where only one triangle's edges pierce the other.
      if (col_tri_tri_test(leaf_buffer[i].p, single_buffer[0].p) ||
          col_tri_tri_test(single_buffer[0].p, leaf_buffer[i].p)) {
        return true;
      }
    }
  }
  return false;
}
}  // namespace

int32_t col_collider_overlap(const MeshCollider* a, const MeshCollider* b, const ColTransform* transform) {
  col_require(a, "collider");
  col_require(b, "collider");
  col_require(transform, "transform");
  if (!a->root || !b->root) return 0;
  // Cheap reject: if a's moved root box misses b's root box, no pair of leaves can overlap.
  if (!col_boxes_overlap(col_box_transformed(a->root->box, *transform), b->root->box)) return 0;
  for (const ColNode* leaf_a : a->leaves) {
    const ColBox moved = col_box_transformed(leaf_a->box, *transform);
    // Moving a leaf's triangles waits until some leaf_b box overlaps, and happens once per leaf_a
    // because the buffer is reused for every leaf_b. The flag resets for each leaf_a because the
    // buffer still holds the previous leaf's triangles.
    bool prepared = false;
    for (const ColNode* leaf_b : b->leaves) {
      if (!col_boxes_overlap(moved, leaf_b->box)) continue;
      if (!prepared) {
        PrepareLeaf(*a, *leaf_a, *transform);
        prepared = true;
      }
      if (LeafAgainstLeaf(*b, *leaf_a, *leaf_b)) return 1;
    }
  }
  return 0;
}

// n is a's unit normal and d the plane offset, so a point x lies on a's plane when n·x + d is 0.
// Each edge of b is then tested for a crossing of that plane inside a.
int32_t col_tri_tri_test(const ColVector a[3], const ColVector b[3]) {
  ColVector n = col_cross(a[1] - a[0], a[2] - a[0]);
  if (!col_try_normalize(n)) return 0;
  const float d = -col_dot(n, a[0]);
  ColVector m[3];
  float constant[3] = {0.0f, 0.0f, 0.0f};
  bool ready[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    const ColVector& from = b[i];
    const ColVector edge = b[(i + 1) % 3] - from;
    const float across = col_dot(n, edge);
    if (across == 0.0f) continue;  // parallel to a's plane
    // s is the fraction along the edge where it meets the plane. Example: starting 2 above the
    // plane with across -4 gives s = 0.5. A NaN s fails the range check below.
    const float s = -(col_dot(n, from) + d) / across;
    if (!(s >= 0.0f && s <= 1.0f)) continue;
    const ColVector x = from + edge * s;
    bool inside = true;
    for (int e = 0; e < 3 && inside; ++e) {
      // a's edge planes are built only when first needed and then cached, so edges of b that miss
      // the plane cost no cross products. A degenerate edge plane ends the whole test with 0.
      if (!ready[e]) {
        const ColVector lifted = a[e] + n;
        m[e] = col_cross(a[(e + 1) % 3] - lifted, a[e] - lifted);
        if (!col_try_normalize(m[e])) return 0;
        constant[e] = -col_dot(m[e], lifted);
        ready[e] = true;
      }
      // x is inside a when it lies on the non-negative side of each of a's three edge planes. The
      // loop stops at the first edge plane x falls outside.
      inside = col_dot(m[e], x) + constant[e] >= 0.0f;
    }
    if (inside) return 1;
  }
  return 0;
}
