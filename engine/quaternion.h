// TQuaternion: a holder for the quaternion conversions the animation and the
// model loader use (to a rotation matrix, to Euler angles) and spherical
// interpolation. Angles in degrees; results through reference parameters.
#pragma once

#include "engine/matrix.h"

class TQuaternion {
 public:
  float w = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Writes the rotation into mat's 3x3 part and grid[3][3] = 1; the other
  // elements keep their values. Every element within 0.0001 of zero becomes 0.
  static void QuatToMat(float w, float x, float y, float z, TMatrix& mat);
  static void QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll);
  // c = a..b at t (0 gives a, 1 gives b); returns 1 when a and b count as equal (c = a).
  static int Slerp(float ax, float ay, float az, float aw, float bx, float by, float bz, float bw, float& cx, float& cy,
                   float& cz, float& cw, float t);
};
