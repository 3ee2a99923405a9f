// New, set and free functions of the kit's plain records. The caller owns
// every record it makes; the frees do nothing for an absent record.
#include "engine/collision/col_records.h"

#include <string>

#include "platform/core/program_error.h"

// The message reads "Collision kit: no " plus what plus " given", for example "no vector given".
void col_require(const void* record, const char* what) {
  if (!record) ProgramError(std::string("Collision kit: no ") + what + " given");
}

// The caller owns the vector and releases it with col_vector_free.
ColVector* col_vector_new(float x, float y, float z) {
  return new ColVector{x, y, z};
}

// The whole record is replaced in one assignment.
void col_vector_set(ColVector* v, float x, float y, float z) {
  col_require(v, "vector");
  *v = ColVector{x, y, z};
}

// Each getter requires the vector as well.
float col_vector_x(const ColVector* v) {
  col_require(v, "vector");
  return v->x;
}

float col_vector_y(const ColVector* v) {
  col_require(v, "vector");
  return v->y;
}

float col_vector_z(const ColVector* v) {
  col_require(v, "vector");
  return v->z;
}

void col_vector_free(ColVector* v) {
  delete v;
}

// The first three arguments are the origin and the last three the direction, which is reached at
// time 1.
ColLine* col_line_new(float ox, float oy, float oz, float dx, float dy, float dz) {
  return new ColLine{{ox, oy, oz}, {dx, dy, dz}};
}

void col_line_set(ColLine* line, float ox, float oy, float oz, float dx, float dy, float dz) {
  col_require(line, "line");
  *line = ColLine{{ox, oy, oz}, {dx, dy, dz}};
}

void col_line_free(ColLine* line) {
  delete line;
}

// Filled through col_matrix_set, which copies each row by value.
ColMatrix* col_matrix_new(const ColVector* i, const ColVector* j, const ColVector* k) {
  auto* m = new ColMatrix;
  col_matrix_set(m, i, j, k);
  return m;
}

// All four pointers are checked before any write, so an absent row leaves m as it was.
void col_matrix_set(ColMatrix* m, const ColVector* i, const ColVector* j, const ColVector* k) {
  col_require(m, "matrix");
  col_require(i, "matrix row");
  col_require(j, "matrix row");
  col_require(k, "matrix row");
  m->i = *i;
  m->j = *j;
  m->k = *k;
}

void col_matrix_free(ColMatrix* m) {
  delete m;
}

// Filled through col_transform_set.
ColTransform* col_transform_new(const ColMatrix* m, const ColVector* translation) {
  auto* t = new ColTransform;
  col_transform_set(t, m, translation);
  return t;
}

void col_transform_set(ColTransform* t, const ColMatrix* m, const ColVector* translation) {
  col_require(t, "transform");
  col_require(m, "matrix");
  col_require(translation, "translation");
  // Reuses the setters, so the rows and translation are copied and m itself is not kept.
  col_matrix_set(&t->matrix, &m->i, &m->j, &m->k);
  col_vector_set(&t->translation, translation->x, translation->y, translation->z);
}

void col_transform_free(ColTransform* t) {
  delete t;
}

// A new hit has time 1.0, a zero normal, and surface and triangle 0.
ColHit* col_hit_new() {
  return new ColHit;
}

void col_hit_free(ColHit* hit) {
  delete hit;
}
