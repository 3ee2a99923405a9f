// Float32 vector and 3 x 3 matrix arithmetic of the collision kit, in row-vector
// form (p * M + t). Every operation keeps the evaluation order written here, so
// results are the same float32 figures on every build (no fast-math).
#pragma once

#include "engine/collision/col_records.h"

inline ColVector operator+(const ColVector& a, const ColVector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline ColVector operator-(const ColVector& a, const ColVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline ColVector operator-(const ColVector& a) {
  return {-a.x, -a.y, -a.z};
}
inline ColVector operator*(const ColVector& a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}

inline float col_dot(const ColVector& a, const ColVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline ColVector col_cross(const ColVector& a, const ColVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float col_length(const ColVector& v);

// Scales v to unit length (each component times 1 / length). Returns false and
// leaves v alone when it has no direction: zero length, or a length whose
// inverse or result is not finite. Every test that needs a normal asks here, so
// degenerate geometry is refused explicitly rather than by NaN comparisons.
bool col_try_normalize(ColVector& v);

// p * M + t, summed x, y, z then the translation.
ColVector col_transform_point(const ColTransform& t, const ColVector& p);
// p * M: a direction, no translation.
ColVector col_transform_direction(const ColMatrix& m, const ColVector& p);

// a * b: first a, then b.
ColMatrix col_matrix_multiply(const ColMatrix& a, const ColMatrix& b);
ColMatrix col_matrix_transpose(const ColMatrix& m);
float col_matrix_determinant(const ColMatrix& m);

// The general inverse adjugate(m) * (1 / det m), so scaled and sheared matrices
// invert correctly. Returns false (out unchanged) for a singular matrix.
bool col_matrix_inverse(const ColMatrix& m, ColMatrix& out);

// m with each row scaled to length 1: the rotation of a transform without its
// scale. Returns false when a row has no direction (a zero scale).
bool col_matrix_rotation(const ColMatrix& m, ColMatrix& out);
