// The two kinds of clip the player plays, told by their first bytes, and the
// header checks of a WAV clip made before the mixer sees it: the mixer divides
// by the channel count and sizes its buffers from the rate and the chunk
// lengths without checks of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

enum class SoundKind { kWav, kOggVorbis };

// The kind the clip's first bytes announce: a RIFF WAVE file, or an Ogg file
// one of whose streams opens with a Vorbis header; none for any other bytes.
std::optional<SoundKind> SoundKindOf(const std::vector<uint8_t>& bytes);
// True when the bytes are a clip of that kind whose header the mixer can take:
// for WAV, a format chunk that declares from one to eight channels and a rate
// sound is recorded at, and no chunk before the sound data longer than the
// file. Bytes of any other kind are false, whatever the mixer would make of them.
bool IsPlayableClip(const std::vector<uint8_t>& bytes, SoundKind kind);
