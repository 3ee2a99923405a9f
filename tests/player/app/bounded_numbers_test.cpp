// Conversions and sums held within int32's range, at and past its ends.
#include "player/app/bounded_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// kMin and kMax are int32's ends, where every conversion and sum below is held.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// TruncatedInt32 drops the fraction toward zero, then holds the result at kMin or kMax, and NaN
// gives 0: -2.9 gives -2, and -2147483649.5, below kMin, gives kMin.
TEST(BoundedNumbers, ConversionsTruncateTowardZeroAndStopAtTheEnds) {
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {2147483647.0, kMax},
      {2147483648.0, kMax},
      {1e30, kMax},
      {-2147483648.0, kMin},
      {-2147483649.5, kMin},
      {-1e30, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncatedInt32(c.value), c.expected) << c.value;
}

TEST(BoundedNumbers, SumsStopAtTheEnds) {
  EXPECT_EQ(BoundedSum(5, 7), 12);
  EXPECT_EQ(BoundedSum(kMax - 1, 1), kMax);
  EXPECT_EQ(BoundedSum(kMax, 1), kMax);
  // The second term may lie far outside int32 as an int64; only the total is held: kMax plus
  // int64's minimum gives kMin, and -3 plus kMax + 3 is exactly kMax.
  EXPECT_EQ(BoundedSum(kMax, int64_t{1} << 40), kMax);
  EXPECT_EQ(BoundedSum(kMin, -1), kMin);
  EXPECT_EQ(BoundedSum(kMin, std::numeric_limits<int64_t>::min()), kMin);
  EXPECT_EQ(BoundedSum(kMax, std::numeric_limits<int64_t>::min()), kMin);
  EXPECT_EQ(BoundedSum(kMin, std::numeric_limits<int64_t>::max()), kMax);
  EXPECT_EQ(BoundedSum(-3, int64_t{kMax} + 3), kMax);
}

}  // namespace
