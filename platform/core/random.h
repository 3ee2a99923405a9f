// The program's random numbers: a Park-Miller minimal standard generator
// (multiplier 48271, modulus 2^31 - 1). A seed of 0 would stick at 0, so it
// becomes 4660. One generator serves the whole program; it is not meant to be
// shared between threads that need reproducible sequences.
#pragma once

#include <cstdint>

class ParkMiller {
 public:
  static constexpr int64_t kMultiplier = 48271;
  static constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
  static constexpr int32_t kZeroSeed = 4660;

  explicit ParkMiller(int64_t seed = 0x1234) { Seed(seed); }

  // Any 64-bit seed is folded into 1 .. 2^31 - 2.
  void Seed(int64_t seed);
  int32_t State() const { return state_; }

  // The next state, 1 .. 2^31 - 2.
  int32_t Next();

  // Next state mapped into [0, 1): (state - 1) / (2^31 - 2).
  double NextUnit();

 private:
  int32_t state_ = kZeroSeed;
};

// The program-wide generator.
void SeedRnd(int64_t seed);

// A clock reading mixed into a seed. The generator's first draws are a linear
// function of its seed, so readings a few seconds apart (two launches in a row)
// would start nearly the same sequence; mixed, nearby readings give unrelated ones.
int64_t SeedFromClock(int64_t milliseconds);
int32_t RndSeed();

// Integer from lo to hi inclusive (the bounds may come in either order):
// lo + floor(NextUnit() * (hi - lo + 1)). Exactly one draw per call.
int32_t Rand(int32_t lo, int32_t hi);

// Float in [lo, hi): lo + NextUnit() * (hi - lo). Exactly one draw per call.
float Rnd(float lo, float hi);
