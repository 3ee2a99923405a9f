// TMatrix bodies. Rotation steps read the old columns before writing, so each
// step is exactly self x R for the axis.
#include "engine/matrix.h"

#include "engine/degrees.h"

void TMatrix::LoadIdentity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
  }
}

// Transposes the rotation part and sets the translation to minus the transposed rotation applied
// to the old one: a pure translation by (5, 0, 0) inverts to (-5, 0, 0).
TMatrix TMatrix::Inverse() const {
  TMatrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.grid[i][j] = grid[j][i];
  }
  r.grid[0][3] = 0.0f;
  r.grid[1][3] = 0.0f;
  r.grid[2][3] = 0.0f;
  r.grid[3][3] = 1.0f;
  const float t0 = grid[3][0];
  const float t1 = grid[3][1];
  const float t2 = grid[3][2];
  for (int k = 0; k < 3; ++k) r.grid[3][k] = -(t0 * grid[k][0] + t1 * grid[k][1] + t2 * grid[k][2]);
  return r;
}

void TMatrix::Multiply(const TMatrix& m) {
  // The old values are copied first because each new element reads a whole row of the matrix being
  // overwritten.
  const TMatrix old = *this;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      grid[c][r] = old.grid[0][r] * m.grid[c][0] + old.grid[1][r] * m.grid[c][1] + old.grid[2][r] * m.grid[c][2] +
                   old.grid[3][r] * m.grid[c][3];
    }
  }
}

void TMatrix::Translate(float x, float y, float z) {
  // Right-multiplying by a translation moves the origin along the current axes: after Scale(2, 2,
  // 2) on the identity, Translate(1, 0, 0) moves it 2 units.
  for (int r = 0; r < 3; ++r) grid[3][r] += x * grid[0][r] + y * grid[1][r] + z * grid[2][r];
}

void TMatrix::Scale(float x, float y, float z) {
  for (int r = 0; r < 3; ++r) {
    // Each basis column is scaled, so later steps work in the scaled axes.
    grid[0][r] *= x;
    grid[1][r] *= y;
    grid[2][r] *= z;
  }
}

void TMatrix::Rotate(float pitch, float yaw, float roll) {
  RotateYaw(yaw);
  RotatePitch(pitch);
  RotateRoll(roll);
}

void TMatrix::RotatePitch(float a) {
  const float c = deg::Cos(a);
  const float s = deg::Sin(a);
  for (int r = 0; r < 3; ++r) {
    // Pitch mixes the y and z basis columns, yaw the x and z, and roll the x and y; each leaves
    // the third column unchanged.
    const float g1 = grid[1][r];
    const float g2 = grid[2][r];
    grid[1][r] = c * g1 + s * g2;
    grid[2][r] = -s * g1 + c * g2;
  }
}

void TMatrix::RotateYaw(float a) {
  const float c = deg::Cos(a);
  const float s = deg::Sin(a);
  for (int r = 0; r < 3; ++r) {
    const float g0 = grid[0][r];
    const float g2 = grid[2][r];
    grid[0][r] = c * g0 - s * g2;
    grid[2][r] = s * g0 + c * g2;
  }
}

void TMatrix::RotateRoll(float a) {
  const float c = deg::Cos(a);
  const float s = deg::Sin(a);
  for (int r = 0; r < 3; ++r) {
    const float g0 = grid[0][r];
    const float g1 = grid[1][r];
    grid[0][r] = c * g0 + s * g1;
    grid[1][r] = -s * g0 + c * g1;
  }
}
