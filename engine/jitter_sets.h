// Sub-pixel offsets of the anti-aliasing passes: one set per sample count, in
// the order the passes use them.
#pragma once

#include <array>
#include <vector>

using JitterOffsets = std::vector<std::array<float, 2>>;

// The set for 2, 3, 4, 5, 6, 8, 9, 12 or 16 samples; empty for other counts.
const JitterOffsets& JitterSet(int samples);
