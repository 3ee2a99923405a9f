// A quaternion from three angles, part of the kit's interface (the program
// itself does not call it).
#pragma once

struct ColQuat {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Qz(-c) * (Qx(-a) * Qy(b)), angles in radians, * being the Hamilton product.
ColQuat col_quat_from_angles(float a, float b, float c);
