// TVector: the engine's three-component float32 vector, with the two angle
// helpers that turn a direction into a yaw and a pitch (degrees).
#pragma once

class TVector {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  TVector() = default;
  TVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static TVector Create(float x, float y, float z) { return TVector(x, y, z); }
  TVector Copy() const { return *this; }
  TVector Add(const TVector& v) const { return TVector(x + v.x, y + v.y, z + v.z); }
  TVector Subtract(const TVector& v) const { return TVector(x - v.x, y - v.y, z - v.z); }
  TVector Multiply(float f) const { return TVector(x * f, y * f, z * f); }
  TVector Divide(float f) const { return TVector(x / f, y / f, z / f); }
  float Dot(const TVector& v) const { return x * v.x + y * v.y + z * v.z; }
  TVector Cross(const TVector& v) const;
  // In place. The zero vector is not guarded: its components become non-finite.
  void Normalize();
  float Length() const;
  float SquaredLength() const { return x * x + y * y + z * z; }
  float SetLength(float f);
  // Orders by x, then y, then z: 1 where this is greater, -1 where smaller, 0 when equal.
  int Compare(const TVector& other) const;

  static float VectorYaw(float x, float y, float z);
  // -90 points up (+y), +90 points down; results within 0.0001 of zero are 0.
  static float VectorPitch(float x, float y, float z);
};
