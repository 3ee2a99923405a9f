// TVector bodies: cross product, length and the yaw/pitch of a direction.
#include "engine/vector.h"

#include <cmath>

#include "engine/degrees.h"

TVector TVector::Cross(const TVector& v) const {
  return TVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

void TVector::Normalize() {
  // A zero vector divides by zero here, as the header notes.
  const float inv = 1.0f / std::sqrt(x * x + y * y + z * z);
  x *= inv;
  y *= inv;
  z *= inv;
}

float TVector::Length() const {
  return std::sqrt(x * x + y * y + z * z);
}

float TVector::SetLength(float f) {
  Normalize();
  x *= f;
  y *= f;
  z *= f;
  // Returns 0, not the new length; a zero vector is already non-finite after Normalize.
  return 0.0f;
}

int TVector::Compare(const TVector& other) const {
  if (x != other.x) return x > other.x ? 1 : -1;
  if (y != other.y) return y > other.y ? 1 : -1;
  if (z != other.z) return z > other.z ? 1 : -1;
  return 0;
}

// y takes no part: the yaw depends only on the direction's x and z.
float TVector::VectorYaw(float x, float /*y*/, float z) {
  return deg::ATan2(-x, z);
}

float TVector::VectorPitch(float x, float y, float z) {
  const float pitch = deg::ATan2(std::sqrt(x * x + z * z), y) - 90.0f;
  // Subtracting 90 makes straight up -90.
  return SnapInclusive(pitch);
}
