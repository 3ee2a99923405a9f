// The channel count and sample rate that a WAV or AIFF clip declares in its
// header, checked before the mixer sees the clip: the mixer divides by the
// channel count and sizes its buffers from the rate without checks of its own.
#pragma once

#include <cstdint>
#include <vector>

// False when the bytes are a WAV or AIFF file whose format chunk declares no
// channels, more than the mixer plays, or a rate no sound is recorded at (or
// is cut short); true for every other file, which the mixer judges itself.
bool DeclaresPlayableFormat(const std::vector<uint8_t>& bytes);
