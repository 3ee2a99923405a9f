// Header checks of WAV (RIFF, little-endian) and AIFF (big-endian) clips.
#include "player/content/sound_format.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kMaxChannels = 8;         // the mixer's limit
constexpr double kMaxSampleRate = 384000.0;  // the highest rate in use

bool HasTag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

uint32_t Big(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

bool Plausible(uint32_t channels, double rate) {
  return channels >= 1 && channels <= kMaxChannels && rate >= 1.0 && rate <= kMaxSampleRate;
}

// The data offset of the first chunk with the tag after a 12-byte file
// header, or 0 when there is none. Chunks are padded to an even length.
template <class Read>
size_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag, Read read) {
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint64_t length = read(bytes, at + 4, 4);
    if (HasTag(bytes, at, tag)) return at + 8;
    at += 8 + length + (length & 1);
  }
  return 0;
}

// Whether every chunk up to the sound data lies within the bytes: the mixer
// allocates a chunk's declared length before it reads it (a 28-byte clip could
// ask for gigabytes). The sound data is streamed, never allocated, so a clip
// cut short in its data still plays.
template <class Read>
bool ChunksFit(const std::vector<uint8_t>& bytes, const char* soundTag, Read read) {
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint64_t length = read(bytes, at + 4, 4);
    const uint64_t remaining = bytes.size() - (at + 8);
    if (length > remaining) return HasTag(bytes, at, soundTag);
    at += 8 + length + (length & 1);
  }
  return true;
}

bool PlausibleWav(const std::vector<uint8_t>& bytes) {
  if (!ChunksFit(bytes, "data", Little)) return false;
  const size_t format = FindChunk(bytes, "fmt ", Little);
  if (format == 0) return true;
  if (format + 8 > bytes.size()) return false;
  return Plausible(Little(bytes, format + 2, 2), Little(bytes, format + 4, 4));
}

// An 80-bit extended real: sign and 15-bit exponent, then a 64-bit mantissa
// with its integer bit.
double ExtendedReal(const std::vector<uint8_t>& bytes, size_t at) {
  const uint32_t exponent = Big(bytes, at, 2) & 0x7FFF;
  const double mantissa = static_cast<double>(Big(bytes, at + 2, 4)) * 4294967296.0 + Big(bytes, at + 6, 4);
  const double value = std::ldexp(mantissa, static_cast<int>(exponent) - 16383 - 63);
  return (bytes[at] & 0x80) != 0 ? -value : value;
}

bool PlausibleAiff(const std::vector<uint8_t>& bytes) {
  if (!ChunksFit(bytes, "SSND", Big)) return false;
  const size_t common = FindChunk(bytes, "COMM", Big);
  if (common == 0) return true;
  if (common + 18 > bytes.size()) return false;
  return Plausible(Big(bytes, common, 2), ExtendedReal(bytes, common + 8));
}

}  // namespace

bool DeclaresPlayableFormat(const std::vector<uint8_t>& bytes) {
  if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) return PlausibleWav(bytes);
  if (HasTag(bytes, 0, "FORM") && (HasTag(bytes, 8, "AIFF") || HasTag(bytes, 8, "AIFC"))) return PlausibleAiff(bytes);
  return true;
}
