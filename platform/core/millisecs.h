// The millisecond clock: a monotonic reading kept in 64 bits, so it never wraps.
// Tests can put their own clock in its place, and their own sleep in Delay's.
#pragma once

#include <cstdint>
#include <functional>

int64_t MilliSecs();

// Replaces the clock (nullptr restores the real one). For tests.
void SetMilliSecsSource(std::function<int64_t()> source);

// Sleeps the calling thread for the given milliseconds (0 or less yields).
void Delay(int32_t milliseconds);

// Replaces Delay's sleep (nullptr restores it); the replacement gets the
// milliseconds asked for, on the thread that asked. For tests.
void SetDelaySink(std::function<void(int32_t milliseconds)> sink);
