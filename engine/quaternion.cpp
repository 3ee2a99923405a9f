// TQuaternion bodies: one rotation matrix builder shared by both conversions.
#include "engine/quaternion.h"

#include <cmath>

#include "engine/degrees.h"

namespace {
// Tiny elements are cleaned to exact zeros (bounds exclusive here).
constexpr float kMatrixSnap = 0.0001f;
// Slerp returns a unchanged when every component differs from b's by less than this.
constexpr float kSlerpSame = 0.001f;
// Above this gap between cosom and 1 the spherical weights are used; nearer to 1, sin(omega) is
// too close to zero to divide by, so the linear weights 1-t and t stay.
constexpr float kSlerpLinear = 0.0001f;

// Fills only the upper 3x3 and grid[3][3], so the other elements of m keep whatever they held
// before the snap pass.
void WriteRotation(float w, float x, float y, float z, TMatrix& m) {
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  m.grid[0][0] = 1.0f - 2.0f * (yy + zz);
  m.grid[0][1] = 2.0f * (xy - wz);
  m.grid[0][2] = 2.0f * (xz + wy);
  m.grid[1][0] = 2.0f * (xy + wz);
  m.grid[1][1] = 1.0f - 2.0f * (xx + zz);
  m.grid[1][2] = 2.0f * (yz - wx);
  m.grid[2][0] = 2.0f * (xz - wy);
  m.grid[2][1] = 2.0f * (yz + wx);
  m.grid[2][2] = 1.0f - 2.0f * (xx + yy);
  m.grid[3][3] = 1.0f;
  for (auto& column : m.grid) {
    for (float& v : column) {
      if (v > -kMatrixSnap && v < kMatrixSnap) v = 0.0f;
    }
  }
}
}  // namespace

void TQuaternion::QuatToMat(float w, float x, float y, float z, TMatrix& mat) {
  WriteRotation(w, x, y, z, mat);
}

// Pitch comes from grid[2][1] against the length of grid[2][0] and grid[2][2], yaw from grid[2][0]
// over grid[2][2], and roll from grid[0][1] over grid[1][1].
void TQuaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll) {
  TMatrix m;
  WriteRotation(w, x, y, z, m);
  const float g20 = m.grid[2][0], g21 = m.grid[2][1], g22 = m.grid[2][2];
  pitch = deg::ATan2(g21, std::sqrt(g20 * g20 + g22 * g22));
  yaw = deg::ATan2(g20, g22);
  roll = deg::ATan2(m.grid[0][1], m.grid[1][1]);
}

int TQuaternion::Slerp(float ax, float ay, float az, float aw, float bx, float by, float bz, float bw, float& cx,
                       float& cy, float& cz, float& cw, float t) {
  if (std::fabs(ax - bx) < kSlerpSame && std::fabs(ay - by) < kSlerpSame && std::fabs(az - bz) < kSlerpSame &&
      std::fabs(aw - bw) < kSlerpSame) {
    cx = ax;
    cy = ay;
    cz = az;
    cw = aw;
    return 1;
  }
  float cosom = ax * bx + ay * by + az * bz + aw * bw;
  if (cosom <= 0.0f) {
    // Take the shorter way round: -b is the same rotation.
    cosom = -cosom;
    bx = -bx;
    by = -by;
    bz = -bz;
    bw = -bw;
  }
  float scale0 = 1.0f - t;
  float scale1 = t;
  if (1.0f - cosom > kSlerpLinear) {
    const float omega = deg::ACos(cosom);
    const float sinom = deg::Sin(omega);
    scale0 = deg::Sin((1.0f - t) * omega) / sinom;
    scale1 = deg::Sin(t * omega) / sinom;
  }
  // The blend is not renormalised; the return of 0 marks an interpolated result, and 1 marks the
  // early copy of a.
  cw = scale0 * aw + scale1 * bw;
  cx = scale0 * ax + scale1 * bx;
  cy = scale0 * ay + scale1 * by;
  cz = scale0 * az + scale1 * bz;
  return 0;
}
