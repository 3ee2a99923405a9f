// The millisecond clock: a monotonic reading kept in 64 bits, so it never wraps.
// Tests can put their own clock in its place.
#pragma once

#include <cstdint>
#include <functional>

int64_t MilliSecs();

// Replaces the clock (nullptr restores the real one). For tests.
void SetMilliSecsSource(std::function<int64_t()> source);

// Sleeps the calling thread for the given milliseconds (0 or less yields).
void Delay(int32_t milliseconds);
