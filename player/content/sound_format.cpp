// Clip kinds by signature, each kind's plan for the mixer, and the WAV (RIFF or
// RF64, little-endian) clips rebuilt for it.
#include "player/content/sound_format.h"

#include <algorithm>
#include <cstring>

#include "player/content/clip_limits.h"
#include "player/content/ogg_clip_plan.h"

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kFirstChunk = 12;  // after "RIFF", its length and "WAVE"
constexpr size_t kPlainFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;
constexpr size_t kDs64DataSize = 8;  // the ds64 body: the RIFF size, then the sound data's
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr uint64_t kLargestRiff = 0xFFFFFFFF;  // the RIFF header counts in 32 bits
// The first bytes of a clip, which tell its kind: an Ogg file's first pages
// are those of each of its streams, each a few dozen bytes.
constexpr size_t kKindBytes = 65536;

enum FormatTag : uint16_t { kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7 };

bool HasTag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

uint64_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

void PutLittle(std::vector<uint8_t>& out, uint64_t value, int size) {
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

// Whether an odd-length chunk is followed by its pad byte, given the five
// bytes after it: writers that leave it out are common, so the next id
// decides. A known id after the byte, or an id after it where there is none
// at once, means a pad.
bool PadByteAt(const std::vector<uint8_t>& next) {
  if (IsKnownChunkId(next, 0)) return false;
  return IsKnownChunkId(next, 1) || (!IsChunkId(next, 0) && IsChunkId(next, 1));
}

struct Span {
  uint64_t at = 0;
  uint64_t size = 0;
};

// The format and data chunks of a clip, as far as its bytes reach.
struct WavChunks {
  Span format;
  Span data;
  int formats = 0;
  int datas = 0;
};

// The sound data's length an RF64 file's ds64 chunk gives, when the chunk at
// `at` is that one; none otherwise.
std::optional<uint64_t> Ds64DataSize(const ClipReader& read, const std::vector<uint8_t>& header, uint64_t at) {
  if (!HasTag(header, 0, "ds64") || Little(header, 4, 4) < 2 * kDs64DataSize) return std::nullopt;
  const std::vector<uint8_t> size = read(at + kChunkHeader + kDs64DataSize, kDs64DataSize);
  if (size.size() < kDs64DataSize) return std::nullopt;
  return Little(size, 0, static_cast<int>(kDs64DataSize));
}

WavChunks WalkChunks(const ClipReader& read, uint64_t size, bool rf64) {
  WavChunks found;
  std::optional<uint64_t> ds64_data;
  uint64_t at = kFirstChunk;
  while (at + kChunkHeader <= size) {
    const std::vector<uint8_t> header = read(at, kChunkHeader);
    if (header.size() < kChunkHeader || !IsChunkId(header, 0)) break;
    const uint64_t body = at + kChunkHeader;
    uint64_t length = Little(header, 4, 4);
    const uint64_t remaining = size - body;
    // An RF64 file gives its sizes in the ds64 chunk that opens it.
    if (rf64 && at == kFirstChunk) ds64_data = Ds64DataSize(read, header, at);
    if (HasTag(header, 0, "data")) {
      if (length == kSizeInDs64 && ds64_data) length = *ds64_data;
      ++found.datas;
      found.data = {body, length < remaining ? length : remaining};
    } else if (length <= remaining && HasTag(header, 0, "fmt ")) {
      ++found.formats;
      found.format = {body, length};
    }
    if (length > remaining) break;
    at = body + length;
    if ((length & 1) != 0 && PadByteAt(read(at, 5))) ++at;
  }
  return found;
}

// The fields of a format chunk, the extensible format already turned into
// the plain tag of its sub-format.
struct WavFormat {
  uint32_t tag = 0;
  uint32_t channels = 0;
  uint32_t rate = 0;
  uint32_t bits = 0;

  uint32_t FrameSize() const { return channels * bits / 8; }
};

// The sub-format of an extensible format chunk is a GUID whose first two
// bytes are the plain tag and whose other fourteen are always these.
bool ReadSubFormat(const std::vector<uint8_t>& chunk, WavFormat& format, std::string& fault) {
  static const uint8_t kGuidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  const size_t extension_size = 22;
  if (chunk.size() < kExtensibleFormatSize || Little(chunk, 16, 2) < extension_size) {
    fault = "an extensible format chunk too short for its sub-format";
    return false;
  }
  const uint64_t valid_bits = Little(chunk, 18, 2);
  const size_t guid = 24;
  if (std::memcmp(chunk.data() + guid + 2, kGuidTail, sizeof(kGuidTail)) != 0) {
    fault = "an extensible format of an unknown sub-format";
    return false;
  }
  if (valid_bits > format.bits) {
    fault = "more valid bits than its samples hold";
    return false;
  }
  format.tag = static_cast<uint32_t>(Little(chunk, guid, 2));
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

// Checks the fields the mixer plays by; "" when it can play them. The block
// size and byte rate are not among them: the frame follows from the channels
// and bits, as in every player.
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
  return "";
}

// chunk: the format chunk's first bytes, as many as an extensible one has.
bool ReadFormat(const std::vector<uint8_t>& chunk, WavFormat& format, std::string& fault) {
  if (chunk.size() < kPlainFormatSize) {
    fault = "a format chunk shorter than " + std::to_string(kPlainFormatSize) + " bytes";
    return false;
  }
  format.tag = static_cast<uint32_t>(Little(chunk, 0, 2));
  format.channels = static_cast<uint32_t>(Little(chunk, 2, 2));
  format.rate = static_cast<uint32_t>(Little(chunk, 4, 4));
  format.bits = static_cast<uint32_t>(Little(chunk, 14, 2));
  if (format.tag == kExtensibleTag && !ReadSubFormat(chunk, format, fault)) return false;
  fault = FormatFault(format);
  return fault.empty();
}

std::vector<uint8_t> WavHeader(const WavFormat& format, uint64_t data_size) {
  const uint64_t pad = data_size & 1;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutLittle(out, 4 + kChunkHeader + kPlainFormatSize + kChunkHeader + data_size + pad, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLittle(out, kPlainFormatSize, 4);
  PutLittle(out, format.tag, 2);
  PutLittle(out, format.channels, 2);
  PutLittle(out, format.rate, 4);
  PutLittle(out, static_cast<uint64_t>(format.rate) * format.FrameSize(), 4);
  PutLittle(out, format.FrameSize(), 2);
  PutLittle(out, format.bits, 2);
  PutTag(out, "data");
  PutLittle(out, data_size, 4);
  return out;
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

// A plan's bytes in one piece, read from the clip held whole.
std::vector<uint8_t> Joined(const std::vector<uint8_t>& clip, const ClipPlan& plan) {
  std::vector<uint8_t> bytes = plan.head;
  const auto body = clip.begin() + static_cast<std::ptrdiff_t>(plan.body_at);
  bytes.insert(bytes.end(), body, body + static_cast<std::ptrdiff_t>(plan.body_size));
  bytes.insert(bytes.end(), plan.tail.begin(), plan.tail.end());
  return bytes;
}

}  // namespace

std::optional<SoundKind> SoundKindOf(const std::vector<uint8_t>& bytes) {
  if ((HasTag(bytes, 0, "RIFF") || HasTag(bytes, 0, "RF64")) && HasTag(bytes, 8, "WAVE")) return SoundKind::kWav;
  if (IsOggVorbis(bytes)) return SoundKind::kOggVorbis;
  return std::nullopt;
}

ClipReader BytesReader(const std::vector<uint8_t>& clip) {
  return [&clip](uint64_t at, size_t size) {
    const uint64_t end = std::min<uint64_t>(clip.size(), at + size);
    if (at >= end) return std::vector<uint8_t>();
    return std::vector<uint8_t>(clip.begin() + static_cast<std::ptrdiff_t>(at),
                                clip.begin() + static_cast<std::ptrdiff_t>(end));
  };
}

std::optional<ClipPlan> PlanWav(const ClipReader& read, uint64_t size, std::string* fault) {
  const auto refuse = [fault](const std::string& why) {
    if (fault != nullptr) *fault = why;
    return std::nullopt;
  };
  const std::vector<uint8_t> riff = read(0, kFirstChunk);
  if (SoundKindOf(riff) != SoundKind::kWav) return refuse("not a WAV file");
  const WavChunks chunks = WalkChunks(read, size, HasTag(riff, 0, "RF64"));
  if (chunks.formats == 0) return refuse("no format chunk");
  if (chunks.formats > 1) return refuse("two format chunks");
  if (chunks.datas > 1) return refuse("two data chunks");
  WavFormat format;
  std::string why;
  const size_t format_read = static_cast<size_t>(std::min<uint64_t>(chunks.format.size, kExtensibleFormatSize));
  if (!ReadFormat(read(chunks.format.at, format_read), format, why)) return refuse(why);
  const uint64_t frame = format.FrameSize();
  const uint64_t largest = kLargestRiff - WavHeader(format, 0).size() - 1;
  const uint64_t frames = std::min(chunks.data.size, largest) / frame;
  if (frames == 0) return refuse("no sound data");
  ClipPlan plan;
  plan.body_at = chunks.data.at;
  plan.body_size = frames * frame;
  plan.head = WavHeader(format, plan.body_size);
  if (plan.body_size % 2 != 0) plan.tail = {0};  // the pad byte
  return plan;
}

std::optional<SoundKind> SoundKindOf(const ClipReader& read) {
  return SoundKindOf(read(0, kKindBytes));
}

std::optional<ClipPlan> PlanClip(const ClipReader& read, uint64_t size, SoundKind kind, std::string* fault) {
  const auto refuse = [fault](const std::string& why) {
    if (fault != nullptr) *fault = why;
    return std::nullopt;
  };
  const bool wav = kind == SoundKind::kWav;
  if (SoundKindOf(read) != kind) return refuse(wav ? "not a WAV sound" : "not an Ogg Vorbis sound");
  std::string why;
  std::optional<ClipPlan> plan = wav ? PlanWav(read, size, &why) : PlanOggVorbis(read, size, &why);
  if (!plan) {
    return refuse(std::string(wav ? "a WAV sound" : "an Ogg Vorbis sound") + " the player cannot play (" + why + ")");
  }
  return plan;
}

std::vector<uint8_t> MixerClip(const std::vector<uint8_t>& clip, SoundKind kind, std::string* fault) {
  const std::optional<ClipPlan> plan = PlanClip(BytesReader(clip), clip.size(), kind, fault);
  return plan ? Joined(clip, *plan) : std::vector<uint8_t>();
}

std::vector<uint8_t> CanonicalWav(const std::vector<uint8_t>& clip, std::string* fault) {
  const std::optional<ClipPlan> plan = PlanWav(BytesReader(clip), clip.size(), fault);
  return plan ? Joined(clip, *plan) : std::vector<uint8_t>();
}
