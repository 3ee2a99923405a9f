// Park-Miller generator and the program's Rand/Rnd mapping onto it.
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// C++ remainder keeps the dividend's sign, so seed -5 gives -5, then 2147483642. A multiple of the
// modulus gives 0, which becomes kZeroSeed because a state of 0 would stay 0 forever.
void ParkMiller::Seed(int64_t seed) {
  int64_t s = seed % kModulus;
  if (s < 0) s += kModulus;
  state_ = s == 0 ? kZeroSeed : static_cast<int32_t>(s);
}

int32_t ParkMiller::Next() {
  // A state below 2^31 times 48271 fits easily in 64 bits. The result is never 0 because the
  // modulus is prime and neither factor is a multiple of it.
  state_ = static_cast<int32_t>((static_cast<int64_t>(state_) * kMultiplier) % kModulus);
  return state_;
}

double ParkMiller::NextUnit() {
  // State 1 maps to exactly 0.0. The largest state, 2^31 - 2, maps to (2^31 - 3) / (2^31 - 2),
  // just below 1.
  return static_cast<double>(Next() - 1) / static_cast<double>(kModulus - 1);
}

namespace {
std::mutex& GeneratorMutex() {
  static std::mutex mutex;
  return mutex;
}
ParkMiller& Generator() {
  static ParkMiller generator;
  return generator;
}
}  // namespace

void SeedRnd(int64_t seed) {
  const std::lock_guard<std::mutex> lock(GeneratorMutex());
  Generator().Seed(seed);
}

int64_t SeedFromClock(int64_t milliseconds) {
  // The finaliser of the SplitMix64 generator: every input bit reaches every output bit.
  uint64_t z = static_cast<uint64_t>(milliseconds) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift clears the top bit, so the seed returned is never negative.
  return static_cast<int64_t>(z >> 1);
}

// This is the current state, which changes with every draw, not the seed last given to SeedRnd.
int32_t RndSeed() {
  const std::lock_guard<std::mutex> lock(GeneratorMutex());
  return Generator().State();
}

// Example: Rand(1, 6) with unit 0.5 gives span 6, offset floor(3.0) = 3 and result 4. The span is
// computed in double, so even the full int32 range does not overflow. The min holds the result at
// hi should the product ever reach span.
int32_t Rand(int32_t lo, int32_t hi) {
  if (lo > hi) std::swap(lo, hi);
  double unit;
  {
    const std::lock_guard<std::mutex> lock(GeneratorMutex());
    unit = Generator().NextUnit();
  }
  const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
  const int64_t offset = static_cast<int64_t>(std::floor(unit * span));
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(lo) + offset, hi));
}

float Rnd(float lo, float hi) {
  double unit;
  {
    const std::lock_guard<std::mutex> lock(GeneratorMutex());
    unit = Generator().NextUnit();
  }
  // The bounds are not swapped here: with hi below lo the result lies between hi and lo, counting
  // down from lo.
  return static_cast<float>(lo + unit * (static_cast<double>(hi) - lo));
}
