// Clip kinds by signature, and the WAV (RIFF, little-endian) clips rebuilt for the mixer.
#include "player/content/sound_format.h"

#include <cstring>

#include "player/content/clip_limits.h"
#include "player/content/vorbis_headers.h"

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kFirstChunk = 12;  // after "RIFF", its length and "WAVE"
constexpr size_t kPlainFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;
constexpr uint16_t kExtensibleTag = 0xFFFE;

enum FormatTag : uint16_t { kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7 };

bool HasTag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A chunk id is four printable characters ("fmt ", "LIST", "id3 ").
bool IsChunkId(const std::vector<uint8_t>& bytes, size_t at) {
  if (at + 4 > bytes.size()) return false;
  for (size_t i = at; i < at + 4; ++i) {
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
  }
  return true;
}

// The ids of the chunks WAV writers put in their files: one of them right
// after a chunk's pad byte marks the pad, whatever the writer padded with.
bool IsKnownChunkId(const std::vector<uint8_t>& bytes, size_t at) {
  static const char* const kIds[] = {"fmt ", "data", "LIST", "fact", "cue ", "smpl", "id3 ", "bext", "JUNK"};
  for (const char* id : kIds) {
    if (HasTag(bytes, at, id)) return true;
  }
  return false;
}

// Whether an odd-length chunk ending at `at` is followed by its pad byte:
// writers that leave it out are common, so the next id decides. A known id
// after the byte, or an id after it where there is none at once, means a pad.
bool PadByteAt(const std::vector<uint8_t>& bytes, size_t at) {
  if (IsKnownChunkId(bytes, at)) return false;
  return IsKnownChunkId(bytes, at + 1) || (!IsChunkId(bytes, at) && IsChunkId(bytes, at + 1));
}

struct Span {
  size_t at = 0;
  size_t size = 0;
};

// The format and data chunks of a clip, as far as its bytes reach.
struct WavChunks {
  Span format;
  Span data;
  int formats = 0;
  int datas = 0;
};

WavChunks WalkChunks(const std::vector<uint8_t>& bytes) {
  WavChunks found;
  size_t at = kFirstChunk;
  while (at + kChunkHeader <= bytes.size() && IsChunkId(bytes, at)) {
    const size_t body = at + kChunkHeader;
    const size_t length = Little(bytes, at + 4, 4);
    const size_t remaining = bytes.size() - body;
    if (HasTag(bytes, at, "data")) {
      ++found.datas;
      found.data = {body, length < remaining ? length : remaining};
    } else if (length <= remaining && HasTag(bytes, at, "fmt ")) {
      ++found.formats;
      found.format = {body, length};
    }
    if (length > remaining) break;
    at = body + length;
    if ((length & 1) != 0 && PadByteAt(bytes, at)) ++at;
  }
  return found;
}

// The fields of a format chunk, the extensible format already turned into
// the plain tag of its sub-format.
struct WavFormat {
  uint32_t tag = 0;
  uint32_t channels = 0;
  uint32_t rate = 0;
  uint32_t byte_rate = 0;
  uint32_t block = 0;
  uint32_t bits = 0;
};

// The sub-format of an extensible format chunk is a GUID whose first two
// bytes are the plain tag and whose other fourteen are always these.
bool ReadSubFormat(const std::vector<uint8_t>& bytes, const Span& chunk, WavFormat& format, std::string& fault) {
  static const uint8_t kGuidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  const size_t extension_size = 22;
  if (chunk.size < kExtensibleFormatSize || Little(bytes, chunk.at + 16, 2) < extension_size) {
    fault = "an extensible format chunk too short for its sub-format";
    return false;
  }
  const uint32_t valid_bits = Little(bytes, chunk.at + 18, 2);
  const size_t guid = chunk.at + 24;
  if (std::memcmp(bytes.data() + guid + 2, kGuidTail, sizeof(kGuidTail)) != 0) {
    fault = "an extensible format of an unknown sub-format";
    return false;
  }
  if (valid_bits > format.bits) {
    fault = "more valid bits than its samples hold";
    return false;
  }
  format.tag = Little(bytes, guid, 2);
  return true;
}

bool PlaysEncoding(uint32_t tag, uint32_t bits) {
  switch (tag) {
    case kPcm:
      return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kFloat:
      return bits == 32 || bits == 64;
    case kALaw:
    case kMuLaw:
      return bits == 8;
    default:
      return false;
  }
}

// Checks the fields against each other; "" when the mixer can play them.
std::string FormatFault(const WavFormat& format) {
  if (!PlaysEncoding(format.tag, format.bits)) {
    return "format " + std::to_string(format.tag) + " with " + std::to_string(format.bits) +
           "-bit samples, which it does not play";
  }
  if (format.channels < 1 || format.channels > kMaxClipChannels) {
    return std::to_string(format.channels) + " channels; it plays 1 to " + std::to_string(kMaxClipChannels);
  }
  if (format.rate < kMinClipRate || format.rate > kMaxClipRate) {
    return "a rate of " + std::to_string(format.rate) + " samples a second; it plays " + std::to_string(kMinClipRate) +
           " to " + std::to_string(kMaxClipRate);
  }
  if (format.block != format.channels * format.bits / 8) return "a block size that does not fit its channels and bits";
  if (format.byte_rate != static_cast<uint64_t>(format.rate) * format.block) {
    return "a byte rate that does not fit its rate and block size";
  }
  return "";
}

bool ReadFormat(const std::vector<uint8_t>& bytes, const Span& chunk, WavFormat& format, std::string& fault) {
  if (chunk.size < kPlainFormatSize) {
    fault = "a format chunk shorter than " + std::to_string(kPlainFormatSize) + " bytes";
    return false;
  }
  format.tag = Little(bytes, chunk.at, 2);
  format.channels = Little(bytes, chunk.at + 2, 2);
  format.rate = Little(bytes, chunk.at + 4, 4);
  format.byte_rate = Little(bytes, chunk.at + 8, 4);
  format.block = Little(bytes, chunk.at + 12, 2);
  format.bits = Little(bytes, chunk.at + 14, 2);
  if (format.tag == kExtensibleTag && !ReadSubFormat(bytes, chunk, format, fault)) return false;
  fault = FormatFault(format);
  return fault.empty();
}

std::vector<uint8_t> WriteWav(const WavFormat& format, const uint8_t* data, size_t size) {
  const size_t pad = size & 1;
  std::vector<uint8_t> out;
  out.reserve(kFirstChunk + 2 * kChunkHeader + kPlainFormatSize + size + pad);
  PutTag(out, "RIFF");
  PutLittle(out, static_cast<uint32_t>(4 + kChunkHeader + kPlainFormatSize + kChunkHeader + size + pad), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLittle(out, kPlainFormatSize, 4);
  PutLittle(out, format.tag, 2);
  PutLittle(out, format.channels, 2);
  PutLittle(out, format.rate, 4);
  PutLittle(out, format.byte_rate, 4);
  PutLittle(out, format.block, 2);
  PutLittle(out, format.bits, 2);
  PutTag(out, "data");
  PutLittle(out, static_cast<uint32_t>(size), 4);
  out.insert(out.end(), data, data + size);
  if (pad != 0) out.push_back(0);
  return out;
}

std::vector<uint8_t> Refuse(std::string* fault, const std::string& why) {
  if (fault != nullptr) *fault = why;
  return {};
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

std::vector<uint8_t> CanonicalWav(const std::vector<uint8_t>& clip, std::string* fault) {
  if (SoundKindOf(clip) != SoundKind::kWav) return Refuse(fault, "not a WAV file");
  const WavChunks chunks = WalkChunks(clip);
  if (chunks.formats == 0) return Refuse(fault, "no format chunk");
  if (chunks.formats > 1) return Refuse(fault, "two format chunks");
  if (chunks.datas > 1) return Refuse(fault, "two data chunks");
  WavFormat format;
  std::string why;
  if (!ReadFormat(clip, chunks.format, format, why)) return Refuse(fault, why);
  const size_t frames = chunks.data.size / format.block;
  if (frames == 0) return Refuse(fault, "no sound data");
  return WriteWav(format, clip.data() + chunks.data.at, frames * format.block);
}

std::vector<uint8_t> MixerClip(std::vector<uint8_t> bytes, SoundKind kind, std::string* fault) {
  if (SoundKindOf(bytes) != kind) {
    return Refuse(fault, kind == SoundKind::kWav ? "not a WAV sound" : "not an Ogg Vorbis sound");
  }
  std::string why;
  if (kind == SoundKind::kOggVorbis) {
    size_t first_part = 0;
    why = OggVorbisFault(bytes, &first_part);
    if (!why.empty()) return Refuse(fault, "an Ogg Vorbis sound the player cannot play (" + why + ")");
    bytes.resize(first_part);
    return bytes;
  }
  std::vector<uint8_t> wav = CanonicalWav(bytes, &why);
  if (wav.empty()) return Refuse(fault, "a WAV sound the player cannot play (" + why + ")");
  return wav;
}
