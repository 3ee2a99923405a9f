// Conversions and sums held within int32's range.
#include "player/app/bounded_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t TruncatedInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(kLowest)) return static_cast<int32_t>(kLowest);
  if (value >= static_cast<double>(kHighest)) return static_cast<int32_t>(kHighest);
  return static_cast<int32_t>(value);
}

int32_t BoundedSum(int32_t a, int64_t b) {
  // Any b past 2^32 either way puts every a's sum past an end, so it may be
  // held there first, where the sum cannot overflow int64.
  constexpr int64_t kFarther = int64_t{1} << 32;
  const int64_t bounded_b = std::clamp<int64_t>(b, -kFarther, kFarther);
  return static_cast<int32_t>(std::clamp<int64_t>(a + bounded_b, kLowest, kHighest));
}
