// The channels and sample rates a clip may have, the same for WAV and Ogg
// Vorbis. The mixer stretches every clip to its own rate a buffer at a time,
// so a clip at a few samples a second would cost gigabytes of converted sound
// per buffer: rates start at the lowest one sound is recorded at.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMaxClipChannels = 8;   // the mixer's limit
inline constexpr uint32_t kMinClipRate = 8000;    // telephone sound, the lowest in use
inline constexpr uint32_t kMaxClipRate = 384000;  // the highest rate in use
