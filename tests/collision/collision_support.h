// Small helpers for the collision kit's tests: colliders made from plain
// vertex and triangle lists, transforms from angles and scales, and a
// brute-force sweep over every triangle to check the tree against.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/collision/collision.h"

struct ColliderDeleter {
  void operator()(MeshCollider* collider) const { col_collider_free(collider); }
};
using ColliderPtr = std::unique_ptr<MeshCollider, ColliderDeleter>;

using Corners = std::array<uint32_t, 3>;

// A collider of one surface (number `surface`) from the lists.
ColliderPtr MakeCollider(const std::vector<ColVector>& vertices, const std::vector<Corners>& triangles,
                         int32_t surface = 1);

// Triangles with their own three vertices each, as a collider of surface 1.
ColliderPtr MakeSoup(const std::vector<std::array<ColVector, 3>>& triangles);

// Rotation about x, then y, then z (radians), each axis scaled first, then moved.
ColTransform MakeTransform(float ax, float ay, float az, const ColVector& scale, const ColVector& translation);

// The box's 12 face triangles (two per face, in face-table order) as a mesh.
ColliderPtr BoxAsMesh(const ColBox& box);

// Tests every triangle of the collider on its own with a fresh hit. Returns the
// earliest time (1 when none hit is accepted) and fills `earliest` with the
// numbers of every triangle that reaches it; `normal` is the normal of the
// last of them.
struct BruteForce {
  bool hit = false;
  float time = 1.0f;
  ColVector normal;
  std::vector<int32_t> earliest;
};
BruteForce SweepEveryTriangle(const MeshCollider& collider, const ColLine& line, float radius,
                              const ColTransform& transform);
