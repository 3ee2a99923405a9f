// Trigonometry in degrees, the unit of every angle in the engine. Computed in
// double and rounded once to float32, so the small math stays reproducible.
#pragma once

#include <cmath>

namespace deg {
inline constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;

inline float Sin(float a) {
  return static_cast<float>(std::sin(a / kDegreesPerRadian));
}
inline float Cos(float a) {
  return static_cast<float>(std::cos(a / kDegreesPerRadian));
}
inline float ACos(float c) {
  return static_cast<float>(std::acos(static_cast<double>(c)) * kDegreesPerRadian);
}
// The angle from -180 to 180 whose tangent is y/x, in the quadrant of (x, y).
inline float ATan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * kDegreesPerRadian);
}
}  // namespace deg

// Values this close to zero are taken as zero before angles are read back, so a
// yaw of 180 reads +180 and not -180. Both bounds inclusive; the result is +0.0f.
inline constexpr float kAngleSnap = 0.0001f;
inline float SnapInclusive(float v) {
  return (v >= -kAngleSnap && v <= kAngleSnap) ? 0.0f : v;
}
