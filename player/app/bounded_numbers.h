// Arithmetic on numbers that a show brings (times, counts, positions): a
// conversion or a sum that would leave int32's range stops at its end instead,
// so that no value from a file can overflow or turn undefined on its way.
#pragma once

#include <cstdint>

// The value truncated toward zero, as a float-to-integer conversion does,
// held within int32's range; NaN gives 0.
int32_t TruncatedInt32(double value);
// a + b, held within int32's range.
int32_t BoundedSum(int32_t a, int64_t b);
