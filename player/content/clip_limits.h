// The channels and sample rates a clip may have, the same for WAV and Ogg
// Vorbis. The mixer stretches every clip to its own rate a buffer at a time,
// and a buffer costs what it becomes at the mixer's rate: gigabytes for a clip
// at one sample a second, about 2 MB at 1000, half a megabyte at 4000. Sound
// is recorded at 4000 and up (old machines' 5512 and 6000 included), so the
// floor leaves every real clip playing.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMaxClipChannels = 8;   // the mixer's limit
inline constexpr uint32_t kMinClipRate = 1000;    // below any rate sound is recorded at
inline constexpr uint32_t kMaxClipRate = 384000;  // the highest rate in use
