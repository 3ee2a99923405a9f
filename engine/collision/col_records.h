// The collision kit's plain records (vectors, lines, boxes, 3 x 3 matrices,
// transforms, hits and triangles) with the new, set and free functions their
// owners use. Points are row vectors: p' = p.x * i + p.y * j + p.z * k + t.
#pragma once

#include <cstdint>
#include <limits>

struct ColVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A sweep from origin (time 0) to origin + direction (time 1).
struct ColLine {
  ColVector origin;
  ColVector direction;
};

// Starts empty: any point widens it, and it overlaps nothing.
struct ColBox {
  static constexpr float kInf = std::numeric_limits<float>::infinity();
  ColVector min{kInf, kInf, kInf};
  ColVector max{-kInf, -kInf, -kInf};
};

// Rows i, j and k are the images of the x, y and z axes.
struct ColMatrix {
  ColVector i{1.0f, 0.0f, 0.0f};
  ColVector j{0.0f, 1.0f, 0.0f};
  ColVector k{0.0f, 0.0f, 1.0f};
};

struct ColTransform {
  ColMatrix matrix;
  ColVector translation;
};

// The earliest contact found so far. Time 1.0 means nothing before the end of
// the sweep; surface and triangle name the mesh triangle hit, 0 otherwise.
struct ColHit {
  float time = 1.0f;
  ColVector normal;
  int32_t surface = 0;
  int32_t triangle = 0;
};

// One triangle of a collider: vertex numbers into the owning vertex list, the
// caller's surface number and the triangle's number within that surface.
struct ColTriangle {
  int32_t surface = 0;
  int32_t v0 = 0;
  int32_t v1 = 0;
  int32_t v2 = 0;
  int32_t index = 0;
};

// Dies with a program error when a record the call needs is absent.
void col_require(const void* record, const char* what);

ColVector* col_vector_new(float x, float y, float z);
void col_vector_set(ColVector* v, float x, float y, float z);
float col_vector_x(const ColVector* v);
float col_vector_y(const ColVector* v);
float col_vector_z(const ColVector* v);
void col_vector_free(ColVector* v);

ColLine* col_line_new(float ox, float oy, float oz, float dx, float dy, float dz);
void col_line_set(ColLine* line, float ox, float oy, float oz, float dx, float dy, float dz);
void col_line_free(ColLine* line);

ColMatrix* col_matrix_new(const ColVector* i, const ColVector* j, const ColVector* k);
void col_matrix_set(ColMatrix* m, const ColVector* i, const ColVector* j, const ColVector* k);
void col_matrix_free(ColMatrix* m);

ColTransform* col_transform_new(const ColMatrix* m, const ColVector* translation);
void col_transform_set(ColTransform* t, const ColMatrix* m, const ColVector* translation);
void col_transform_free(ColTransform* t);

ColHit* col_hit_new();
void col_hit_free(ColHit* hit);
