// A mesh collider: the kit's own copy of a mesh's triangles with a binary tree
// of bounding boxes over them, split at the median by count along the longest
// axis, so a swept sphere is tested only against triangles whose boxes meet it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/collision/col_mesh_info.h"
#include "engine/collision/col_records.h"

// Leaves hold at most this many triangles.
constexpr int32_t kColLeafTriangles = 16;

struct ColNode {
  ColBox box;  // all vertices of the triangles below
  std::unique_ptr<ColNode> left;
  std::unique_ptr<ColNode> right;
  std::vector<int32_t> triangles;  // empty in inner nodes
};

struct MeshCollider {
  std::vector<ColVector> vertices;
  std::vector<ColTriangle> triangles;
  std::unique_ptr<ColNode> root;
  std::vector<ColNode*> leaves;  // in build order, left before right; owned by the tree
};

// A new collider from the info's lists; the info is left unchanged. Dies with a
// program error when a triangle names a vertex the info does not hold.
MeshCollider* col_collider_build(const ColMeshInfo* info);
void col_collider_init(MeshCollider& collider, const std::vector<ColVector>& vertices,
                       const std::vector<ColTriangle>& triangles);

// Builds the node for the listed triangle numbers, reordering the list in place.
std::unique_ptr<ColNode> col_tree_build_node(MeshCollider& collider, std::span<int32_t> list);
std::unique_ptr<ColNode> col_tree_make_leaf(MeshCollider& collider, std::span<const int32_t> list);
ColBox col_triangles_box(const MeshCollider& collider, std::span<const int32_t> list);

// 0 x, 1 y, 2 z: the longest extent, ties going to y, then z.
int32_t col_split_axis(const ColBox& box);

// What a query tests boxes against, in the collider's local space: the box of
// the whole sweep, and the swept segment itself with how far a world sphere of
// the query's radius reaches along each local axis. A long slanted sweep has a
// box that covers much of a mesh, so boxes must also meet the segment.
struct ColTreeQuery {
  ColBox box;
  ColVector origin;
  ColVector direction;
  ColVector reach;
  float slack = 0.0f;  // relative padding of the segment test
};

// True when the box overlaps the sweep's box and the widened segment passes
// through it. Never false for a box the swept sphere can touch: the segment
// test is padded beyond rounding, and a NaN in it lets the box through.
bool col_tree_query_meets(const ColTreeQuery& query, const ColBox& box);

// The polygon method: sweeps the sphere along the line against every triangle
// whose box meets the sweep (mapped by the transform into world space). Returns
// 1 when some triangle updated the hit (its surface and triangle numbers go into
// the hit), else 0. No collider, and a transform that cannot be inverted, find
// nothing.
int32_t col_tree_query(const MeshCollider* collider, const ColLine& line, float radius, const ColTransform& transform,
                       ColHit& hit);
int32_t col_tree_query_node(const MeshCollider& collider, const ColTreeQuery& query, const ColLine& line, float radius,
                            const ColTransform& transform, ColHit& hit, const ColNode& node);

void col_collider_free(MeshCollider* collider);
