// The channel count, sample rate and chunk lengths that a WAV or AIFF clip
// declares in its header, checked before the mixer sees the clip: the mixer
// divides by the channel count and sizes its buffers from the rate and the
// chunk lengths without checks of its own.
#pragma once

#include <cstdint>
#include <vector>

// False when the bytes are a WAV or AIFF file whose format chunk declares no
// channels, more than the mixer plays, or a rate no sound is recorded at (or
// is cut short), or one of whose chunks before the sound data is longer than
// the file; true for every other file, which the mixer judges itself.
bool DeclaresPlayableFormat(const std::vector<uint8_t>& bytes);
