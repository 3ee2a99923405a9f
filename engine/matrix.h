// TMatrix: a 4x4 float32 transform stored as grid[i][j], i the basis column
// (3 = translation), j the component. That is OpenGL's order, so Data() goes to
// glLoadMatrixf/glMultMatrixf unchanged. Every operation but Copy and Inverse
// multiplies on the right (self = self x op).
#pragma once

class TMatrix {
 public:
  // A new matrix is all zeros, not the identity.
  float grid[4][4] = {};

  void LoadIdentity();
  TMatrix Copy() const { return *this; }
  void Overwrite(const TMatrix& m) { *this = m; }
  // Inverts a rigid transform (orthonormal 3x3 part); a scaled matrix does not invert correctly.
  TMatrix Inverse() const;
  // self = self x m, for components 0..2 of all four columns; grid[0..3][3] are kept.
  void Multiply(const TMatrix& m);
  void Translate(float x, float y, float z);
  void Scale(float x, float y, float z);
  // Yaw, then pitch, then roll, each as the single-axis step.
  void Rotate(float pitch, float yaw, float roll);
  void RotatePitch(float a);
  void RotateYaw(float a);
  void RotateRoll(float a);

  const float* Data() const { return &grid[0][0]; }
  float* Data() { return &grid[0][0]; }
};
