// The Park-Miller generator and the Rand/Rnd mapping.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

// Each value is the last one times 48271, modulo 2^31 - 1, so seed 1 gives 48271 first. A state of
// 0, or of the modulus itself, would stay 0 forever under that recurrence, so the test expects
// both seeds to be replaced by 4660.
TEST(ParkMiller, FollowsTheRecurrence) {
  ParkMiller g(1);
  EXPECT_EQ(g.Next(), 48271);
  EXPECT_EQ(g.Next(), 182605794);     // 48271^2 mod (2^31 - 1)
  EXPECT_EQ(g.Next(), 1291394886);    // 182605794 * 48271 mod (2^31 - 1)
  ParkMiller zero(0);
  EXPECT_EQ(zero.State(), 4660);
  ParkMiller modulus(2147483647);
  EXPECT_EQ(modulus.State(), 4660);
}

TEST(ParkMiller, RandStaysInRangeAndReachesBothEnds) {
  SeedRnd(99);
  std::set<int32_t> seen;
  // With 2000 draws over six values, each end and every value between should turn up at least
  // once.
  for (int i = 0; i < 2000; ++i) {
    const int32_t r = Rand(1, 6);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(Rand(5, 5), 5);
  // Bounds given in the wrong order still keep the result within them.
  const int32_t swapped = Rand(3, 1);
  EXPECT_TRUE(swapped >= 1 && swapped <= 3);
  const float f = Rnd(2.0f, 4.0f);
  EXPECT_GE(f, 2.0f);
  EXPECT_LT(f, 4.0f);
}

// The seed is shared state behind Rand, so seeding again restarts the same sequence.
TEST(ParkMiller, SameSeedSameSequence) {
  SeedRnd(1234);
  const int32_t a = Rand(0, 1000000);
  const int32_t b = Rand(0, 1000000);
  SeedRnd(1234);
  EXPECT_EQ(Rand(0, 1000000), a);
  EXPECT_EQ(Rand(0, 1000000), b);
}
