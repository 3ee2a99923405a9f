// Clip kinds by signature, and the header checks of WAV (RIFF, little-endian) clips.
#include "player/content/sound_format.h"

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

bool Plausible(uint32_t channels, double rate) {
  return channels >= 1 && channels <= kMaxChannels && rate >= 1.0 && rate <= kMaxSampleRate;
}

// The data offset of the first chunk with the tag after a 12-byte file
// header, or 0 when there is none. Chunks are padded to an even length.
size_t FindChunk(const std::vector<uint8_t>& bytes, const char* tag) {
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint64_t length = Little(bytes, at + 4, 4);
    if (HasTag(bytes, at, tag)) return at + 8;
    at += 8 + length + (length & 1);
  }
  return 0;
}

// Whether every chunk up to the sound data lies within the bytes: the mixer
// allocates a chunk's declared length before it reads it (a 28-byte clip could
// ask for gigabytes). The sound data is streamed, never allocated, so a clip
// cut short in its data still plays.
bool ChunksFit(const std::vector<uint8_t>& bytes) {
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint64_t length = Little(bytes, at + 4, 4);
    const uint64_t remaining = bytes.size() - (at + 8);
    if (length > remaining) return HasTag(bytes, at, "data");
    at += 8 + length + (length & 1);
  }
  return true;
}

bool PlausibleWav(const std::vector<uint8_t>& bytes) {
  if (!ChunksFit(bytes)) return false;
  const size_t format = FindChunk(bytes, "fmt ");
  if (format == 0) return true;
  if (format + 8 > bytes.size()) return false;
  return Plausible(Little(bytes, format + 2, 2), Little(bytes, format + 4, 4));
}

// An Ogg file opens with the first page of each of its streams (flagged as
// such), and the Vorbis reader plays the first of them whose packet is a Vorbis
// identification header, type 1 and "vorbis"; other streams may come before it
// (an index, or video). A page is a 27-byte header, a segment table and the
// segments it lists.
bool IsOggVorbis(const std::vector<uint8_t>& bytes) {
  constexpr size_t kPageHeader = 27;
  constexpr uint8_t kFirstPageOfStream = 0x02;
  static const uint8_t kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  size_t page = 0;
  while (HasTag(bytes, page, "OggS") && page + kPageHeader <= bytes.size() &&
         (bytes[page + 5] & kFirstPageOfStream) != 0) {
    const size_t segments = bytes[page + kPageHeader - 1];
    const size_t packet = page + kPageHeader + segments;
    if (packet > bytes.size()) return false;
    if (packet + sizeof(kIdentification) <= bytes.size() &&
        std::memcmp(bytes.data() + packet, kIdentification, sizeof(kIdentification)) == 0) {
      return true;
    }
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[page + kPageHeader + i];
    page = packet + body;
  }
  return false;
}

}  // namespace

std::optional<SoundKind> SoundKindOf(const std::vector<uint8_t>& bytes) {
  if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) return SoundKind::kWav;
  if (IsOggVorbis(bytes)) return SoundKind::kOggVorbis;
  return std::nullopt;
}

bool IsPlayableClip(const std::vector<uint8_t>& bytes, SoundKind kind) {
  if (SoundKindOf(bytes) != kind) return false;
  return kind != SoundKind::kWav || PlausibleWav(bytes);
}
