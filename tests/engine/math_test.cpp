// The small math library: vectors, matrices, quaternions and the box helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/bounds.h"
#include "engine/quaternion.h"
#include "engine/vector.h"
#include "test_entity.h"

TEST(Vector, ArithmeticAndOrdering) {
  const TVector a(1, 2, 3), b(4, 5, 6);
  const TVector c = a.Cross(b);
  EXPECT_EQ(c.x, -3.0f);
  EXPECT_EQ(c.y, 6.0f);
  EXPECT_EQ(c.z, -3.0f);
  EXPECT_EQ(a.Dot(b), 32.0f);
  TVector d(3, 0, 4);
  d.SetLength(10);
  EXPECT_FLOAT_EQ(d.x, 6.0f);
  EXPECT_FLOAT_EQ(d.z, 8.0f);
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(TVector(1, 3, 0).Compare(TVector(1, 2, 9)), 1);
  EXPECT_EQ(a.Compare(a.Copy()), 0);
}

TEST(Vector, YawAndPitchOfDirections) {
  EXPECT_FLOAT_EQ(TVector::VectorYaw(1, 0, 0), -90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(0, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, 1, 0), -90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, -1, 0), 90.0f);
  const float flat = TVector::VectorPitch(1, 0.0000001f, 0);
  EXPECT_EQ(flat, 0.0f);
  EXPECT_FALSE(std::signbit(flat));
}

TEST(Matrix, NewIsZeroAndRotateIsYawPitchRoll) {
  const TMatrix zero;
  for (const auto& column : zero.grid)
    for (float v : column) EXPECT_EQ(v, 0.0f);
  TMatrix a, b;
  a.LoadIdentity();
  b.LoadIdentity();
  a.Rotate(20, 30, 40);
  b.RotateYaw(30);
  b.RotatePitch(20);
  b.RotateRoll(40);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(a.grid[i][j], b.grid[i][j]);
  // Against the textbook composition.
  ExpectMatrixNear(a, D4::Ry(30) * D4::Rx(20) * D4::Rz(40), 1e-6);
}

TEST(Matrix, MultiplyMatchesTheProductAndKeepsTheLastRow) {
  TMatrix a, b;
  a.LoadIdentity();
  a.Translate(1, 2, 3);
  a.Rotate(10, 20, 30);
  b.LoadIdentity();
  b.Translate(-4, 5, 6);
  b.Scale(2, 3, 4);
  // A stray value in the fourth component stays where it was.
  a.grid[1][3] = 7.0f;
  a.Multiply(b);
  D4 da = D4::T(1, 2, 3) * D4::Ry(20) * D4::Rx(10) * D4::Rz(30);
  const D4 want = da * (D4::T(-4, 5, 6) * D4::S(2, 3, 4));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(a.grid[c][r], want.Grid(c, r), 1e-5);
  EXPECT_EQ(a.grid[1][3], 7.0f);
  EXPECT_EQ(a.grid[3][3], 1.0f);
}

TEST(Matrix, InverseOfRigidTransformIsExactButNotOfScaled) {
  TMatrix m;
  m.LoadIdentity();
  m.Translate(3, -2, 7);
  m.Rotate(25, -60, 15);
  TMatrix product = m.Inverse();
  product.Multiply(m);
  ExpectMatrixNear(product, D4::Identity(), 1e-5);

  m.Scale(2, 2, 2);
  TMatrix scaled = m.Inverse();
  scaled.Multiply(m);
  EXPECT_NEAR(scaled.grid[0][0], 4.0f, 1e-5);
}

TEST(Quaternion, ToMatrixSnapsAndKeepsUntouchedElements) {
  TMatrix m;
  m.grid[3][0] = 9.0f;      // translation: not part of the rotation, kept
  m.grid[0][3] = 0.00005f;  // tiny leftover: snapped
  TQuaternion::QuatToMat(1, 0.00002f, 0, 0, m);
  EXPECT_EQ(m.grid[0][0], 1.0f);
  EXPECT_EQ(m.grid[1][1], 1.0f);
  EXPECT_EQ(m.grid[2][2], 1.0f);
  EXPECT_EQ(m.grid[1][2], 0.0f);  // -2wx = -0.00004: snapped
  EXPECT_EQ(m.grid[3][3], 1.0f);
  EXPECT_EQ(m.grid[3][0], 9.0f);
  EXPECT_EQ(m.grid[0][3], 0.0f);
}

TEST(Quaternion, ToEulerOfHandWorkedQuaternions) {
  // A half turn about y: w = cos 90, y = sin 90. grid[2,0] = 2(xz - wy) = 0,
  // grid[2,2] = 1 - 2yy = -1, so yaw = atan2(0, -1) = 180.
  float pitch, yaw, roll;
  TQuaternion::QuatToEuler(0, 0, 1, 0, pitch, yaw, roll);
  EXPECT_FLOAT_EQ(yaw, 180.0f);
  EXPECT_FLOAT_EQ(pitch, 0.0f);
  EXPECT_FLOAT_EQ(roll, 0.0f);
  // 60 degrees about x: w = cos 30, x = sin 30. grid[2,1] = 2wx = sin 60, grid[2,2] = cos 60.
  const float w = std::cos(M_PI / 6), x = std::sin(M_PI / 6);
  TQuaternion::QuatToEuler(w, x, 0, 0, pitch, yaw, roll);
  EXPECT_NEAR(pitch, 60.0f, 1e-4);
  EXPECT_NEAR(yaw, 0.0f, 1e-4);
  EXPECT_NEAR(roll, 0.0f, 1e-4);
}

TEST(Quaternion, Slerp) {
  float cx, cy, cz, cw;
  // Nearly equal: a is copied and 1 returned.
  EXPECT_EQ(TQuaternion::Slerp(0.1f, 0.2f, 0.3f, 0.9f, 0.1005f, 0.2f, 0.3f, 0.9f, cx, cy, cz, cw, 0.5f), 1);
  EXPECT_EQ(cx, 0.1f);
  EXPECT_EQ(cw, 0.9f);
  // Identity to a quarter turn about y, halfway: an eighth turn.
  const float s45 = std::sqrt(0.5f);
  EXPECT_EQ(TQuaternion::Slerp(0, 0, 0, 1, 0, s45, 0, s45, cx, cy, cz, cw, 0.5f), 0);
  EXPECT_NEAR(cw, std::cos(M_PI / 8), 1e-6);
  EXPECT_NEAR(cy, std::sin(M_PI / 8), 1e-6);
  EXPECT_NEAR(cx, 0.0f, 1e-7);
  // Dot product exactly 0 takes the negated b: at t = 1 the result is -b.
  TQuaternion::Slerp(1, 0, 0, 0, 0, 1, 0, 0, cx, cy, cz, cw, 1.0f);
  EXPECT_NEAR(cy, -1.0f, 1e-6);
  EXPECT_NEAR(cx, 0.0f, 1e-6);
}

TEST(Bounds, BoxesAndSpheres) {
  float a, b, c, d, e, f;
  BoxMinMax(3, -1, 5, 1, 2, -5, a, b, c, d, e, f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, -1.0f);
  EXPECT_EQ(c, -5.0f);
  EXPECT_EQ(d, 3.0f);
  EXPECT_EQ(e, 2.0f);
  EXPECT_EQ(f, 5.0f);
  // Touching boxes overlap; apart on one axis they do not.
  EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 1, 1), 1);
  EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 0, 0, 1.01f, 1, 1, 2), 0);
  EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 1, 0.5f, 0.5f, 0), 1);
  EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 2, 2, 0.5f, 1.41f), 0);
  EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 2, 2, 0.5f, 1.42f), 1);
}

TEST(Bounds, TriangleBoundsFarFromTheOrigin) {
  // Every coordinate beyond one million: the box must still be the points' own.
  float a, b, c, d, e, f;
  TriangleBounds(2e6f, -3e6f, 5e6f, 4e6f, -2e6f, 6e6f, 3e6f, -4e6f, 7e6f, a, b, c, d, e, f);
  EXPECT_EQ(a, 2e6f);
  EXPECT_EQ(b, -4e6f);
  EXPECT_EQ(c, 5e6f);
  EXPECT_EQ(d, 4e6f);
  EXPECT_EQ(e, -2e6f);
  EXPECT_EQ(f, 7e6f);
}
