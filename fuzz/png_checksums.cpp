// A mutator for targets whose inputs hold PNG files: after libFuzzer's own
// mutation, every chunk checksum of every PNG in the input is made right
// again. Without it nearly every mutation of a PNG header would be refused by
// its checksum, and the decoder behind it would never see a strange size.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void WriteBigEndian(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Fixes the chunks that follow a signature at `at`, up to the first one that
// does not fit; returns where the walk stopped.
size_t FixChunks(uint8_t* data, size_t size, size_t at) {
  while (at + 12 <= size) {
    const uint32_t length = ReadBigEndian(data + at);
    if (length > size - at - 12) break;
    const uint8_t* typed = data + at + 4;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), typed, static_cast<uInt>(length + 4));
    WriteBigEndian(data + at + 8 + length, static_cast<uint32_t>(crc));
    const bool last = std::memcmp(typed, "IEND", 4) == 0;
    at += 12 + length;
    if (last) break;
  }
  return at;
}

void FixPngChecksums(uint8_t* data, size_t size) {
  size_t at = 0;
  while (at + sizeof kPngSignature <= size) {
    const void* found = std::memchr(data + at, kPngSignature[0], size - at);
    if (!found) return;
    at = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
    if (at + sizeof kPngSignature <= size && std::memcmp(data + at, kPngSignature, sizeof kPngSignature) == 0) {
      at = FixChunks(data, size, at + sizeof kPngSignature);
    } else {
      ++at;
    }
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int) {
  const size_t mutated = LLVMFuzzerMutate(data, size, max_size);
  FixPngChecksums(data, mutated);
  return mutated;
}
