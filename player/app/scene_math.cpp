// The scene's small formulas.
#include "player/app/scene_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kFarAngle = 360.0f * 1024.0f;

}  // namespace

double RingRadius(int32_t n) {
  return (2.0 * n) / kPi / 2.0;
}

double SphereRadius(int32_t n) {
  return std::sqrt(n / 12.566370614359172);
}

float EaseShare(float rate, float step) {
  return std::min(rate * step, 1.0f);
}

float WrapAngle(float a) {
  // A non-finite angle never comes into range, and a far-out one would take a
  // turn per 360 degrees (or, past float precision, never change at all).
  if (!std::isfinite(a)) return a;
  if (std::fabs(a) > kFarAngle) a = std::fmod(a, 360.0f);
  while (a < -180.0f) a += 360.0f;
  while (a >= 180.0f) a -= 360.0f;
  return a;
}

double Distance2D(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  return std::sqrt(dx * dx + dy * dy);
}
