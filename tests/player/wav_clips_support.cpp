// Crafted WAV clips and the strict reader of rebuilt ones.
#include "wav_clips_support.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends `value` little-endian, low byte first, keeping only its low `size` bytes; for example,
// Put(out, 0x1234, 2) appends 0x34 then 0x12.
void Put(std::vector<uint8_t>& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// Reads `size` bytes little-endian by walking from the highest byte down, so each earlier byte is
// shifted up. It does no bounds check, so the caller must make sure at + size fits; ReadWavLayout
// does this by requiring 44 bytes first.
uint32_t Get(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

// Checks bounds, unlike Get, so a four-character id that would run past the end reads as absent.
bool IdAt(const std::vector<uint8_t>& bytes, size_t at, const char* id) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, id, 4) == 0;
}

// A sampler chunk: its 36-byte header declaring loops, and the loop records
// actually there (24 bytes each).
std::vector<uint8_t> SamplerBody(uint32_t declared_loops, int present_loops) {
  std::vector<uint8_t> body;
  // Writes seven 4-byte fields, all 0 except the fourth. With the loop count and the zero field
  // after it, the header is 36 bytes before any loop records.
  for (int i = 0; i < 7; ++i) Put(body, i == 3 ? 60 : 0, 4);  // MIDI unity note 60
  Put(body, declared_loops, 4);
  Put(body, 0, 4);
  // Only `present_loops` records follow, so the declared count can claim far more loops than the
  // chunk's length holds.
  for (int loop = 0; loop < present_loops; ++loop) {
    for (const uint32_t field : {0u, 0u, 0u, 399u, 0u, 0u}) Put(body, field, 4);
  }
  return body;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  // Copies the characters without a terminating zero.
  return {text.begin(), text.end()};
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

std::vector<uint8_t> WavChunk(const char* id, const std::vector<uint8_t>& body, bool pad,
                              std::optional<uint32_t> declared) {
  std::vector<uint8_t> out;
  PutId(out, id);
  // The declared length never counts the pad byte, and `declared` may disagree with the body on
  // purpose. For example, body "abc" gives a 12-byte chunk: 4 for the id, 4 for the length 3, 3
  // for the body and 1 for the pad.
  Put(out, declared.value_or(static_cast<uint32_t>(body.size())), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (pad && body.size() % 2 == 1) out.push_back(0);
  return out;
}

std::vector<uint8_t> RiffWave(const std::vector<std::vector<uint8_t>>& chunks) {
  const std::vector<uint8_t> body = Joined(chunks);
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF length counts "WAVE" and every chunk, which is the file size minus 8; ReadWavLayout
  // demands exactly this.
  Put(out, static_cast<uint32_t>(4 + body.size()), 4);
  PutId(out, "WAVE");
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // For example, mono at 16 bits gives a block of 2 and, at 8000 Hz, a byte rate of 16000. The
  // body is 16 bytes.
  const uint32_t block = channels * bits / 8u;
  std::vector<uint8_t> body;
  Put(body, tag, 2);
  Put(body, channels, 2);
  Put(body, rate, 4);
  Put(body, rate * block, 4);
  Put(body, block, 2);
  Put(body, bits, 2);
  return body;
}

std::vector<uint8_t> ExtensibleFormatBody(uint16_t sub_tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> body = FormatBody(0xFFFE, channels, rate, bits);
  // The extension is 22 bytes: 2 for valid bits, 4 for the positions and 16 for the sub-format tag
  // and the bytes after it, making the body 40 bytes in all.
  Put(body, 22, 2);
  Put(body, bits, 2);                   // valid bits
  Put(body, channels == 1 ? 4 : 3, 4);  // speaker positions
  Put(body, sub_tag, 2);
  for (const uint8_t byte : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
    body.push_back(byte);
  }
  return body;
}

std::vector<uint8_t> SoundBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  // Each byte is 7 more than the last, modulo 256 (3, 10, 17, ...), so neighbours always differ.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

std::vector<CraftedClip> CraftedClips() {
  // The baseline is mono, 16-bit, 8000 Hz, with 800 bytes (400 frames). `clean` is 12 + 24 + 808 =
  // 844 bytes.
  const std::vector<uint8_t> format = WavChunk("fmt ", FormatBody(1, 1, 8000, 16));
  const std::vector<uint8_t> sound = SoundBytes(800);
  const std::vector<uint8_t> data = WavChunk("data", sound);
  const std::vector<uint8_t> clean = RiffWave({format, data});
  const auto info = [](const char* field, uint32_t declared, const std::string& text) {
    std::vector<uint8_t> body = Bytes("INFO");
    body.insert(body.end(), field, field + 4);
    Put(body, declared, 4);
    body.insert(body.end(), text.begin(), text.end());
    return body;
  };
  // The first clip that took the player down: 4,184 bytes, its sampler chunk
  // declaring 2^27 loops with one loop record there.
  const std::vector<uint8_t> big_sound = SoundBytes(4184 - 12 - 24 - 68 - 8);
  // 204 − 12 (RIFF header) − 44 (a loopless sampler chunk, 8 + 36) − 24 (format) − 8 (data header)
  // = 116 bytes. The line above works the same way with a 68-byte sampler chunk, giving 4072 bytes
  // and a 4,184-byte file.
  const std::vector<uint8_t> small_sound = SoundBytes(204 - 12 - 44 - 24 - 8);
  const uint32_t kHugeLoops = 0x08000000;
  // A rate the mixer cannot size its buffers for.
  std::vector<uint8_t> wild_format = FormatBody(1, 1, 0x7FFFFFFF, 16);
  // Writes the byte rate field (offsets 8 to 11) as 0xFFFFFFFF instead of the product FormatBody
  // computed.
  wild_format[8] = wild_format[9] = wild_format[10] = wild_format[11] = 0xFF;
  // An 8-bit mono clip of a game package: byte rate and block size 0.
  const std::vector<uint8_t> bytes8 = SoundBytes(801);
  std::vector<uint8_t> zero_block = FormatBody(1, 1, 11025, 8);
  // Zeroes offsets 8 to 13, which hold the byte rate and the block size. Its twin keeps the values
  // FormatBody derives.
  std::fill(zero_block.begin() + 8, zero_block.begin() + 14, 0);
  std::vector<uint8_t> wrong_block = FormatBody(1, 1, 8000, 16);
  // The block size becomes 4 where 2 fits. Setting only the byte rate's low byte turns 16000
  // (0x3E80) into 0x3E01, which is 15873.
  wrong_block[12] = 4;
  wrong_block[8] = 1;
  // RIFF's 64-bit form: "RF64", a ds64 chunk first with the real sizes (the
  // RIFF size, the sound data's, the sample count, an empty table), and the
  // sound data's own length -1.
  const auto rf64 = [](const std::vector<std::vector<uint8_t>>& chunks, std::optional<uint32_t> data_size) {
    // The RIFF length is 0xFFFFFFFF. The real sizes, if present, come only from the ds64 chunk
    // written next.
    std::vector<uint8_t> out = Bytes("RF64");
    Put(out, 0xFFFFFFFF, 4);
    PutId(out, "WAVE");
    if (data_size) {
      std::vector<uint8_t> ds64;
      // Writes seven fields of 4 bytes, low and high halves as the lambda's comment lists. The
      // sample count is data_size / 2 because the clips are 16-bit mono, so 800 bytes give 400.
      for (const uint32_t field : {0u, 0u, *data_size, 0u, *data_size / 2, 0u, 0u}) Put(ds64, field, 4);
      const std::vector<uint8_t> chunk = WavChunk("ds64", ds64);
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    const std::vector<uint8_t> rest = Joined(chunks);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  };
  // The data chunk declares 0xFFFFFFFF; its 800-byte body needs no pad.
  const std::vector<uint8_t> rf64_data = WavChunk("data", sound, true, 0xFFFFFFFF);
  // Each entry holds a description, the crafted bytes, and then either the clean clip it must come
  // out as or nullopt with the fault text the refusal must give.
  return {
      {"an 8-bit mono clip whose byte rate and block size are 0",
       RiffWave({WavChunk("fmt ", zero_block), WavChunk("data", bytes8)}),
       RiffWave({WavChunk("fmt ", FormatBody(1, 1, 11025, 8)), WavChunk("data", bytes8)})},
      {"a block size and byte rate that do not fit the channels and bits",
       RiffWave({WavChunk("fmt ", wrong_block), data}), clean},
      {"an RF64 clip, a tag after its sound data",
       rf64({format, rf64_data, WavChunk("LIST", Bytes("INFO"))}, static_cast<uint32_t>(sound.size())), clean},
      {"an RF64 clip without its ds64 chunk", rf64({format, rf64_data}, std::nullopt), clean},
      {"a sampler chunk declaring 2^27 loops (4,184 bytes)",
       RiffWave({format, WavChunk("smpl", SamplerBody(kHugeLoops, 1)), WavChunk("data", big_sound)}),
       RiffWave({format, WavChunk("data", big_sound)})},
      {"a sampler chunk declaring 2^27 loops ahead of the format (204 bytes)",
       RiffWave({WavChunk("smpl", SamplerBody(kHugeLoops, 0)), format, WavChunk("data", small_sound)}),
       RiffWave({format, WavChunk("data", small_sound)})},
      {"a LIST chunk of 2 bytes", RiffWave({format, WavChunk("LIST", Bytes("IN")), data}), clean},
      {"an INFO field longer than its chunk", RiffWave({format, WavChunk("LIST", info("INAM", 1000, "abcd")), data}),
       clean},
      {"an odd chunk without its pad byte ahead of a LIST of 0xFFFFFFF0 bytes",
       RiffWave(
           {format, data, WavChunk("junk", Bytes("abc"), false), WavChunk("LIST", Bytes("INFO"), true, 0xFFFFFFF0)}),
       clean},
      {"an odd chunk without its pad byte", RiffWave({WavChunk("LIST", info("INAM", 3, "ABC"), false), format, data}),
       clean},
      {"an odd chunk with its pad byte", RiffWave({WavChunk("LIST", info("INAM", 3, "ABC")), format, data}), clean},
      {"an odd chunk padded with a blank",
       RiffWave({WavChunk("LIST", info("INAM", 3, "ABC"), false), Bytes(" "), format, data}), clean},
      {"two format chunks, the second at rate 0x7FFFFFFF", RiffWave({format, WavChunk("fmt ", wild_format), data}),
       std::nullopt, "two format chunks"},
      {"two data chunks", RiffWave({format, data, WavChunk("data", SoundBytes(1600))}), std::nullopt,
       "two data chunks"},
      {"the format after the data", RiffWave({data, format}), clean},
      {"data declared past the end of the file, cut inside a sample frame",
       RiffWave({format, WavChunk("data", SoundBytes(801), false, 100000)}), clean},
      {"fact, bext, cue and id3 chunks",
       RiffWave({WavChunk("fact", {0x90, 0x01, 0, 0}), format, WavChunk("bext", SoundBytes(602)),
                 WavChunk("cue ", {0, 0, 0, 0}), data,
                 WavChunk("id3 ", {'I', 'D', '3', 3, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f})}),
       clean},
      {"zero fill after the data", Joined({clean, std::vector<uint8_t>(64, 0)}), clean},
      {"a RIFF length of 0",
       [&clean] {
         std::vector<uint8_t> clip = clean;
         // Zeroes the RIFF length field at offsets 4 to 7.
         clip[4] = clip[5] = clip[6] = clip[7] = 0;
         return clip;
       }(),
       clean},
      {"no data chunk", RiffWave({format, WavChunk("LIST", Bytes("INFO"))}), std::nullopt, "no sound data"},
      {"no format chunk", RiffWave({data}), std::nullopt, "no format chunk"},
      {"data of no length", RiffWave({format, WavChunk("data", {})}), std::nullopt, "no sound data"},
      {"less than one sample frame of data", RiffWave({format, WavChunk("data", {1})}), std::nullopt, "no sound data"},
      {"a format chunk of 14 bytes",
       RiffWave({WavChunk("fmt ",
                          [] {
                            std::vector<uint8_t> body = FormatBody(1, 1, 8000, 16);
                            // Cuts the 16-byte body to 14 bytes, dropping the bits-per-sample
                            // field.
                            body.resize(14);
                            return body;
                          }()),
                 data}),
       std::nullopt, "a format chunk shorter than 16 bytes"},
  };
}

WavLayout ReadWavLayout(const std::vector<uint8_t>& wav) {
  WavLayout layout;
  // Returns a copy carrying the fault. Any fields read before the failure stay filled in.
  const auto fail = [&layout](const std::string& why) {
    layout.fault = why;
    return layout;
  };
  // Requiring 44 bytes here keeps every later Get, which reads within offsets 4 to 43, inside the
  // buffer.
  if (wav.size() < 44 || !IdAt(wav, 0, "RIFF") || !IdAt(wav, 8, "WAVE")) return fail("no RIFF WAVE header");
  if (Get(wav, 4, 4) != wav.size() - 8) return fail("RIFF length is not the file's");
  // Accepts only the fixed layout: the format chunk at offset 12 with length 16, its fields at 20
  // to 35, the data chunk's id at 36, its size at 40 and the samples from 44.
  if (!IdAt(wav, 12, "fmt ") || Get(wav, 16, 4) != 16) return fail("no 16-byte format chunk first");
  layout.tag = static_cast<uint16_t>(Get(wav, 20, 2));
  layout.channels = static_cast<uint16_t>(Get(wav, 22, 2));
  layout.rate = Get(wav, 24, 4);
  const uint32_t byte_rate = Get(wav, 28, 4);
  const uint32_t block = Get(wav, 32, 2);
  layout.bits = static_cast<uint16_t>(Get(wav, 34, 2));
  // Accepts tag 1 at 8, 16, 24 or 32 bits, tag 3 at 32 or 64 bits, and tags 6 and 7 at 8 bits
  // only.
  const bool pcm = layout.tag == 1 && (layout.bits == 8 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
  const bool real = layout.tag == 3 && (layout.bits == 32 || layout.bits == 64);
  const bool law = (layout.tag == 6 || layout.tag == 7) && layout.bits == 8;
  if (!pcm && !real && !law) return fail("an encoding the mixer does not play");
  if (layout.channels < 1 || layout.channels > 8) return fail("channels out of range");
  if (layout.rate < 1 || layout.rate > 384000) return fail("rate out of range");
  // For example, two channels at 24 bits need a block of 6. Since channels ≥ 1 and bits ≥ 8 by
  // this point, the block is at least 1, so the modulo below cannot divide by zero.
  if (block != layout.channels * layout.bits / 8u) return fail("block size disagrees");
  // Multiplies in 64 bits so the product cannot wrap before the comparison.
  if (byte_rate != static_cast<uint64_t>(layout.rate) * block) return fail("byte rate disagrees");
  if (!IdAt(wav, 36, "data")) return fail("no data chunk after the format");
  const size_t size = Get(wav, 40, 4);
  if (size == 0 || size % block != 0) return fail("data is not whole sample frames");
  const size_t pad = size % 2;
  // The file must end exactly at the data plus its pad. For example, 801 bytes of 8-bit mono data
  // give 44 + 801 + 1 = 846 bytes.
  if (wav.size() != 44 + size + pad) return fail("the data chunk does not end the file");
  if (pad == 1 && wav.back() != 0) return fail("a pad byte that is not 0");
  // Copies only the samples and leaves out the pad byte.
  layout.data.assign(wav.begin() + 44, wav.begin() + 44 + static_cast<std::ptrdiff_t>(size));
  return layout;
}
